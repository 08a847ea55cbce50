// An icon file is a directory of images. A BMP-style image is a BMP without
// its file header whose height counts two bitmaps: the colours, then a 1-bit
// mask in which a set bit makes the pixel transparent. A 32-bit image that
// carries alpha uses that instead, as every desktop does; one whose alpha is
// all zero is an old writer's and uses the mask.

#include "platform/media/icon.h"

#include <new>

#include "platform/media/decoders.h"
#include "platform/text/little_endian.h"

namespace korvane {

namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;

std::size_t Stride(std::int64_t width, int bits) {
  return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

Picture DecodeDib(const std::uint8_t* data, std::size_t size) {
  if (size < kInfoHeaderSize) return {};
  const std::uint32_t headerSize = ReadU32(data);
  if (headerSize < kInfoHeaderSize || headerSize > size) return {};
  const std::int32_t width = static_cast<std::int32_t>(ReadU32(data + 4));
  const std::int32_t doubledHeight = static_cast<std::int32_t>(ReadU32(data + 8));
  const int bits = static_cast<int>(ReadU16(data + 14));
  const std::uint32_t compression = ReadU32(data + 16);
  const std::uint32_t coloursUsed = ReadU32(data + 32);
  if (doubledHeight <= 0 || doubledHeight % 2 != 0 || bits <= 0 || bits > 32) return {};
  const std::int32_t height = doubledHeight / 2;
  if (!media_detail::DimensionsAllowed(width, height)) return {};

  // Where the colour rows start, as a BMP file header would say.
  std::size_t colours = headerSize;
  const std::size_t maskWords = compression == 6 ? 4 : compression == 3 ? 3 : 0;
  if (headerSize < kInfoHeaderSize + maskWords * 4) colours += maskWords * 4;
  std::size_t paletteCount = coloursUsed;
  if (bits <= 8) {
    const std::size_t full = std::size_t{1} << bits;
    if (paletteCount == 0 || paletteCount > full) paletteCount = full;
  }
  if (paletteCount > size / 4) return {};
  colours += paletteCount * 4;
  if (colours > size) return {};

  ByteSet bmp{'B', 'M'};
  PutU32(bmp, static_cast<std::uint32_t>(14 + size));
  PutU32(bmp, 0);
  PutU32(bmp, static_cast<std::uint32_t>(14 + colours));
  bmp.insert(bmp.end(), data, data + size);
  // The height of the colour rows alone, bottom-up.
  for (int i = 0; i < 4; ++i) bmp[14 + 8 + i] = static_cast<std::uint8_t>(height >> (8 * i));
  Picture picture = media_detail::DecodeBmp(bmp.data(), bmp.size());
  if (picture.Empty()) return {};

  const std::size_t colourStride = Stride(width, bits);
  if (bits == 32 && compression == 0) {
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
      const std::uint8_t* p = data + colours + row * colourStride;
      for (std::int32_t x = 0; x < width; ++x) {
        if (p[x * 4 + 3] != 0) return picture;  // real alpha: the mask is only a fallback
      }
    }
  }
  const std::size_t maskStride = Stride(width, 1);
  const std::size_t mask = colours + colourStride * static_cast<std::size_t>(height);
  if (mask > size || (size - mask) / maskStride < static_cast<std::size_t>(height)) return picture;
  for (std::int32_t row = 0; row < height; ++row) {
    const std::uint8_t* bitsRow = data + mask + static_cast<std::size_t>(row) * maskStride;
    std::uint32_t* out = picture.argb.data() + static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(width);
    for (std::int32_t x = 0; x < width; ++x) {
      if (bitsRow[x / 8] & (0x80 >> (x % 8))) out[x] = 0;
    }
  }
  return picture;
}

Picture DecodeEntry(const std::uint8_t* data, std::size_t size) {
  if (size >= 8 && SniffPictureFormat(ByteSet(data, data + 8)) == PictureFormat::Png) {
    return media_detail::DecodePng(data, size);
  }
  return DecodeDib(data, size);
}

}  // namespace

std::vector<Picture> DecodeIcon(const ByteSet& bytes) {
  std::vector<Picture> pictures;
  if (bytes.size() < kDirectorySize || ReadU16(bytes.data()) != 0) return pictures;
  // 1: icons, 2: cursors (a hot spot where an icon has planes and depth).
  const std::uint32_t type = ReadU16(bytes.data() + 2);
  if (type != 1 && type != 2) return pictures;
  const std::size_t count = ReadU16(bytes.data() + 4);
  if (count > (bytes.size() - kDirectorySize) / kEntrySize) return pictures;
  try {
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* entry = bytes.data() + kDirectorySize + i * kEntrySize;
      const std::size_t length = ReadU32(entry + 8);
      const std::size_t offset = ReadU32(entry + 12);
      if (offset > bytes.size() || length > bytes.size() - offset) continue;
      Picture picture = DecodeEntry(bytes.data() + offset, length);
      if (!picture.Empty()) pictures.push_back(std::move(picture));
    }
  } catch (const std::bad_alloc&) {
    pictures.clear();
  }
  return pictures;
}

}  // namespace korvane
