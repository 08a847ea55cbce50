// PNG in every stored form the decoder has to normalise, and JPEG in its
// three colour models.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>

#include "platform/media/picture.h"
#include "test_pictures.h"

namespace korvane {
namespace {

using test::Argb;

// A pixel position and the Argb value expected there.
struct PixelCheck {
  int x, y;
  std::uint32_t argb;
};

struct PngCase {
  std::string name;
  test::PngRecipe recipe;
  std::vector<PixelCheck> checks;
};

// Palette, trns and interlacing keep their PngRecipe defaults unless a case sets them afterwards.
test::PngRecipe Recipe(int w, int h, int colorType, int depth, std::vector<std::vector<std::uint8_t>> rows) {
  test::PngRecipe recipe;
  recipe.width = w;
  recipe.height = h;
  recipe.colorType = colorType;
  recipe.bitDepth = depth;
  recipe.rows = std::move(rows);
  return recipe;
}

std::vector<PngCase> PngCases() {
  std::vector<PngCase> cases;
  // The pixel at (0,1) has alpha 0 but keeps its blue. This shows the colour is not multiplied by
  // alpha.
  cases.push_back({"rgba8",
                   Recipe(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8,
                        {{255, 0, 0, 255, 0, 255, 0, 128}, {0, 0, 255, 0, 10, 20, 30, 255}}),
                   {{0, 0, Argb(255, 255, 0, 0)},
                    {1, 0, Argb(128, 0, 255, 0)},
                    {0, 1, Argb(0, 0, 0, 255)},
                    {1, 1, Argb(255, 10, 20, 30)}}});
  // 16-bit samples are big-endian; the high byte is what is kept.
  cases.push_back({"rgb16",
                   Recipe(2, 1, PNG_COLOR_TYPE_RGB, 16, {{0xFF, 0xFF, 0x80, 0x01, 0x00, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}),
                   {{0, 0, Argb(255, 0xFF, 0x80, 0x00)}, {1, 0, Argb(255, 0x12, 0x56, 0x9A)}}});
  // Four 2-bit grey levels in one byte, scaled to 0, 85, 170, 255.
  cases.push_back({"grey2",
                   Recipe(4, 1, PNG_COLOR_TYPE_GRAY, 2, {{0b00011011}}),
                   {{0, 0, Argb(255, 0, 0, 0)},
                    {1, 0, Argb(255, 85, 85, 85)},
                    {2, 0, Argb(255, 170, 170, 170)},
                    {3, 0, Argb(255, 255, 255, 255)}}});
  // The grey value 100 fills red, green and blue, and the second byte, 50, becomes alpha.
  cases.push_back({"grey-alpha8",
                   Recipe(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{100, 50}}),
                   {{0, 0, Argb(50, 100, 100, 100)}}});
  {
    // Palette with a transparency chunk: index 0 invisible, 1 half, 2 opaque.
    PngCase c{"palette4-trns", Recipe(3, 1, PNG_COLOR_TYPE_PALETTE, 4, {{0x01, 0x20}}), {}};
    // Three RGB entries: white, (200,100,0) and (0,0,90). At 4 bits, bytes 0x01 and 0x20 hold
    // indices 0, 1, 2 and a padding nibble.
    c.recipe.palette = {255, 255, 255, 200, 100, 0, 0, 0, 90};
    // Only entries 0 and 1 get an alpha value; entry 2 has none in trns and comes out opaque
    // (255).
    c.recipe.trns = {0, 128};
    c.checks = {{0, 0, Argb(0, 255, 255, 255)}, {1, 0, Argb(128, 200, 100, 0)}, {2, 0, Argb(255, 0, 0, 90)}};
    cases.push_back(c);
  }
  {
    // A grey key colour: that grey, and only it, becomes transparent.
    PngCase c{"grey8-key", Recipe(2, 1, PNG_COLOR_TYPE_GRAY, 8, {{7, 8}}), {}};
    // For grey, trns is a 2-byte big-endian key, so {0, 7} means grey level 7. That pixel keeps
    // its grey with alpha 0.
    c.recipe.trns = {0, 7};
    c.checks = {{0, 0, Argb(0, 7, 7, 7)}, {1, 0, Argb(255, 8, 8, 8)}};
    cases.push_back(c);
  }
  {
    // Adam7 delivers pixels out of order; each must still land in its place.
    PngCase c{"interlaced", Recipe(9, 9, PNG_COLOR_TYPE_RGB, 8, {}), {}};
    // 9 x 9 goes past one 8 x 8 Adam7 tile, so the probes at column 8 and row 8 land in the
    // partial tiles; x * 25 is at most 200.
    c.recipe.interlaced = true;
    for (int y = 0; y < 9; ++y) {
      std::vector<std::uint8_t> row;
      for (int x = 0; x < 9; ++x) row.insert(row.end(), {static_cast<std::uint8_t>(x * 25), static_cast<std::uint8_t>(y * 25), 7});
      c.recipe.rows.push_back(row);
    }
    for (auto [x, y] : {std::pair{0, 0}, {8, 0}, {1, 1}, {4, 5}, {8, 8}, {3, 7}}) {
      c.checks.push_back({x, y, Argb(255, static_cast<std::uint32_t>(x * 25), static_cast<std::uint32_t>(y * 25), 7)});
    }
    cases.push_back(c);
  }
  return cases;
}

TEST(PngDecoding, EveryStoredFormComesOutAsArgb) {
  for (const PngCase& c : PngCases()) {
    SCOPED_TRACE(c.name);
    const ByteSet bytes = test::EncodePng(c.recipe);
    // Sniffing must report PNG before decoding is tried.
    ASSERT_EQ(SniffPictureFormat(bytes), PictureFormat::Png);
    const Picture picture = DecodePicture(bytes);
    ASSERT_FALSE(picture.Empty());
    EXPECT_EQ(picture.width, c.recipe.width);
    EXPECT_EQ(picture.height, c.recipe.height);
    ASSERT_EQ(picture.argb.size(), static_cast<std::size_t>(c.recipe.width * c.recipe.height));
    for (const PixelCheck& check : c.checks) {
      EXPECT_EQ(picture.At(check.x, check.y), check.argb) << "at " << check.x << "," << check.y;
    }
  }
}

// JPEG is lossy: colours are compared channel by channel with a tolerance.
void ExpectNear(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  // The shifts 24, 16, 8 and 0 pick alpha, red, green and blue. Each channel's absolute difference
  // must be within the tolerance.
  for (int shift : {24, 16, 8, 0}) {
    const int a = static_cast<int>(actual >> shift & 0xFF), e = static_cast<int>(expected >> shift & 0xFF);
    EXPECT_LE(std::abs(a - e), tolerance) << std::hex << "actual " << actual << " expected " << expected;
  }
}

// 16 x 16 in four flat quadrants: red, green / blue, white.
std::vector<std::uint8_t> Quadrants() {
  // RGB triples, three per pixel.
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool right = x >= 8, bottom = y >= 8;
      if (!bottom) samples.insert(samples.end(), right ? std::initializer_list<std::uint8_t>{0, 255, 0}
                                                       : std::initializer_list<std::uint8_t>{255, 0, 0});
      else samples.insert(samples.end(), right ? std::initializer_list<std::uint8_t>{255, 255, 255}
                                              : std::initializer_list<std::uint8_t>{0, 0, 255});
    }
  }
  return samples;
}

TEST(JpegDecoding, ColourQuadrantsBaselineAndProgressive) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    const ByteSet bytes = test::EncodeJpeg(16, 16, test::JpegInput::Rgb, Quadrants(), progressive);
    ASSERT_EQ(SniffPictureFormat(bytes), PictureFormat::Jpeg);
    const Picture picture = DecodePicture(bytes);
    ASSERT_FALSE(picture.Empty());
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 16);
    // Each probe sits 3 to 4 pixels inside its 8 x 8 quadrant, away from the colour boundaries at
    // 7/8. A tolerance of 16 allows for lossy error.
    ExpectNear(picture.At(3, 3), Argb(255, 255, 0, 0), 16);
    ExpectNear(picture.At(12, 3), Argb(255, 0, 255, 0), 16);
    ExpectNear(picture.At(3, 12), Argb(255, 0, 0, 255), 16);
    ExpectNear(picture.At(12, 12), Argb(255, 255, 255, 255), 16);
  }
}

TEST(JpegDecoding, GreyAndCmykBecomeRgb) {
  // A flat 8 x 8 grey of 200 must come back with the grey copied into red, green and blue, within
  // 3.
  const ByteSet grey = test::EncodeJpeg(8, 8, test::JpegInput::Grey, std::vector<std::uint8_t>(64, 200));
  const Picture greyPicture = DecodePicture(grey);
  ASSERT_FALSE(greyPicture.Empty());
  ExpectNear(greyPicture.At(4, 4), Argb(255, 200, 200, 200), 3);

  // Adobe's inverted CMYK: 255 is no ink. No cyan or yellow, full magenta,
  // half black: dark purple.
  std::vector<std::uint8_t> cmyk;
  for (int i = 0; i < 64; ++i) cmyk.insert(cmyk.end(), {255, 0, 255, 128});
  const Picture cmykPicture = DecodePicture(test::EncodeJpeg(8, 8, test::JpegInput::Cmyk, cmyk));
  ASSERT_FALSE(cmykPicture.Empty());
  // Full magenta and half black give red and blue about 128 and green near 0, checked to within 8.
  ExpectNear(cmykPicture.At(4, 4), Argb(255, 128, 0, 128), 8);
}

}  // namespace
}  // namespace korvane
