/*
 * Holds the size limits and zeroed pixel allocation shared by the per-format decoders, and routes
 * bytes to the decoder their magic bytes name. DecodePicture sniffs the format, calls one decoder,
 * and folds every failure into a default Picture.
 */
#include "platform/media/picture.h"

#include <cstring>

#include "platform/media/decoders.h"

namespace korvane {

namespace media_detail {

bool DimensionsAllowed(std::int64_t width, std::int64_t height) {
  // The product is formed in 64 bits only after both sides are capped, so it cannot overflow. For
  // example, 4096 x 4096 equals kMaxPicturePixels exactly and passes.
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

Picture MakePicture(int width, int height) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  // Zero is transparent black, which the GIF decoder relies on for canvas it does not draw.
  picture.argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  return picture;
}

}  // namespace media_detail

namespace {

bool StartsWith(const ByteSet& bytes, const char* magic, std::size_t length) {
  return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

}  // namespace

PictureFormat SniffPictureFormat(const ByteSet& bytes) {
  // Only these four signatures are recognised; any other leading bytes give Unknown.
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) return PictureFormat::Png;
  if (StartsWith(bytes, "\xff\xd8\xff", 3)) return PictureFormat::Jpeg;
  if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6)) return PictureFormat::Gif;
  if (StartsWith(bytes, "BM", 2)) return PictureFormat::Bmp;
  return PictureFormat::Unknown;
}

Picture DecodePicture(const ByteSet& bytes) {
  using namespace media_detail;
  Picture picture;
  switch (SniffPictureFormat(bytes)) {
    case PictureFormat::Png: picture = DecodePng(bytes.data(), bytes.size()); break;
    case PictureFormat::Jpeg: picture = DecodeJpeg(bytes.data(), bytes.size()); break;
    case PictureFormat::Gif: picture = DecodeGif(bytes.data(), bytes.size()); break;
    case PictureFormat::Bmp: picture = DecodeBmp(bytes.data(), bytes.size()); break;
    case PictureFormat::Unknown: break;
  }
  // One shape for "nothing": callers test Empty() and never see half a picture.
  if (picture.Empty()) return Picture{};
  return picture;
}

}  // namespace korvane
