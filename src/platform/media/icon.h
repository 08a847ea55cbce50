#pragma once
// Windows icon files (.ico), read by our own code like the other pictures:
// the desktop toolkit's reader is a plugin that it finds by loading every
// picture plugin it has, which the program paid for at every start.

#include <vector>

#include "platform/media/picture.h"

namespace korvane {

// The images of an icon file in the file's order, each either a BMP-style
// image with its transparency mask or an embedded PNG. An image that cannot
// be read is left out; anything that is not an icon file gives none.
std::vector<Picture> DecodeIcon(const ByteSet& bytes);

}  // namespace korvane
