#pragma once
// Pictures the forum sends (the captcha), decoded into plain ARGB pixels for
// whatever view shows them.
//
// Decoding never aborts and never trusts the picture: an unknown format, a
// truncated or corrupt file, or dimensions beyond the limits below all give an
// empty Picture.

#include <cstdint>
#include <vector>

#include "platform/text/text.h"

namespace korvane {

// A captcha is a few hundred pixels wide; these bounds only keep a hostile
// header from asking for gigabytes.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr std::int64_t kMaxPicturePixels = 16LL * 1024 * 1024;

struct Picture {
  int width = 0;
  int height = 0;
  // Row-major from the top-left pixel, each 0xAARRGGBB with straight
  // (non-premultiplied) alpha.
  std::vector<std::uint32_t> argb;

  bool Empty() const { return width <= 0 || height <= 0 || argb.empty(); }
  // x and y must lie inside the picture.
  std::uint32_t At(int x, int y) const {
    return argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)];
  }
};

enum class PictureFormat { Unknown, Png, Jpeg, Gif, Bmp };

// The format by its leading magic bytes; the file name or a server's content
// type is never consulted.
PictureFormat SniffPictureFormat(const ByteSet& bytes);

// PNG, JPEG, GIF (first frame) or BMP; empty on any failure.
Picture DecodePicture(const ByteSet& bytes);

}  // namespace korvane
