#pragma once
// The per-format decoders behind DecodePicture. Each returns an empty Picture
// on any failure; none of them sniffs, the dispatcher has done that.

#include <cstddef>
#include <cstdint>

#include "platform/media/picture.h"

namespace korvane::media_detail {

// True when width x height is a picture we are willing to hold.
bool DimensionsAllowed(std::int64_t width, std::int64_t height);

// Allocates width x height pixels, all zero (transparent black).
Picture MakePicture(int width, int height);

Picture DecodePng(const std::uint8_t* data, std::size_t size);
Picture DecodeJpeg(const std::uint8_t* data, std::size_t size);
Picture DecodeGif(const std::uint8_t* data, std::size_t size);
Picture DecodeBmp(const std::uint8_t* data, std::size_t size);

}  // namespace korvane::media_detail
