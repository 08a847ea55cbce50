#pragma once
// Small pictures made in the tests themselves: PNG and JPEG through the
// libraries' own writers, GIF through giflib's encoder, BMP by hand.

#include <cstdint>
#include <vector>

#include "platform/text/text.h"

namespace korvane::test {

struct PngRecipe {
  int width = 0, height = 0;
  int colorType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint8_t> palette;  // RGB triples
  std::vector<std::uint8_t> trns;     // palette alphas, or a 16-bit grey/RGB key
  std::vector<std::vector<std::uint8_t>> rows;  // packed as PNG stores them
};
ByteSet EncodePng(const PngRecipe& recipe);

enum class JpegInput { Rgb, Grey, Cmyk };
// `samples` row-major, 3, 1 or 4 bytes a pixel as `input` says.
ByteSet EncodeJpeg(int width, int height, JpegInput input, const std::vector<std::uint8_t>& samples,
                   bool progressive = false);

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  int transparentIndex = -1;              // -1: none
  std::vector<std::uint8_t> localPalette;  // RGB triples; empty: the global one
  std::vector<std::uint8_t> indices;       // row-major, top row first
};
ByteSet EncodeGif(int screenWidth, int screenHeight, const std::vector<std::uint8_t>& globalPalette,
                  const std::vector<GifFrame>& frames);

struct BmpRecipe {
  std::uint32_t headerSize = 40;
  std::int32_t width = 0, height = 0;  // negative height: top-down
  int bitsPerPixel = 24;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;
  std::vector<std::uint32_t> masks;     // after a 40-byte header, or inside a larger one
  std::vector<std::uint8_t> palette;    // raw entries (BGRX, or BGR for a 12-byte header)
  std::vector<std::vector<std::uint8_t>> rows;  // in file order, unpadded
};
ByteSet MakeBmp(const BmpRecipe& recipe);

// 0xAARRGGBB
constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace korvane::test
