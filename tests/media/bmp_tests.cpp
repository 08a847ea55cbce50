// BMP, read by our own code: row order, row padding, palettes of every depth,
// masks, and the refusals.

#include <gtest/gtest.h>

#include <string>

#include "platform/media/picture.h"
#include "test_pictures.h"

namespace korvane {
namespace {

using test::Argb;
using Row = std::vector<std::uint8_t>;

// The expected ARGB value at (x, y), with y = 0 as the top row of the decoded picture, whatever
// the row order in the file.
struct PixelCheck {
  int x, y;
  std::uint32_t argb;
};

// One file to decode: the recipe MakeBmp builds it from, the size the picture must report, and the
// pixels to check.
struct BmpCase {
  std::string name;
  test::BmpRecipe recipe;
  int width, height;
  std::vector<PixelCheck> checks;
};

// Rows are given in stored order; a negative h asks for a top-down file, whose first row is the
// top one.
test::BmpRecipe Recipe(std::int32_t w, std::int32_t h, int bits, std::vector<Row> rows) {
  test::BmpRecipe recipe;
  recipe.width = w;
  recipe.height = h;
  recipe.bitsPerPixel = bits;
  recipe.rows = std::move(rows);
  return recipe;
}

// Pixel bytes run blue, green, red: the bottom row 0,0,255 reads as red at (0,1), and the top row
// 1,2,3 as Argb(255,3,2,1).
std::vector<BmpCase> GoodCases() {
  std::vector<BmpCase> cases;
  // Width 3 at 24 bits: 9 bytes a row, padded to 12. The first stored row is
  // the bottom one.
  cases.push_back({"24-bit bottom-up",
                   Recipe(3, 2, 24, {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9}}), 3, 2,
                   {{0, 1, Argb(255, 255, 0, 0)},
                    {1, 1, Argb(255, 0, 255, 0)},
                    {2, 1, Argb(255, 0, 0, 255)},
                    {0, 0, Argb(255, 3, 2, 1)},
                    {2, 0, Argb(255, 9, 8, 7)}}});
  // Height -2 is reported as 2, and the first stored row, 0,0,255, is red at the top.
  cases.push_back({"24-bit top-down",
                   Recipe(1, -2, 24, {{0, 0, 255}, {255, 0, 0}}), 1, 2,
                   {{0, 0, Argb(255, 255, 0, 0)}, {0, 1, Argb(255, 0, 0, 255)}}});
  // The fourth byte of a plain 32-bit file is alpha only when some pixel uses it.
  cases.push_back({"32-bit unused alpha",
                   Recipe(2, 1, 32, {{10, 20, 30, 0, 40, 50, 60, 0}}), 2, 1,
                   {{0, 0, Argb(255, 30, 20, 10)}, {1, 0, Argb(255, 60, 50, 40)}}});
  // Pixel 1 uses alpha 128, so the fourth byte counts as alpha for every pixel, and pixel 0's 0
  // makes it fully transparent.
  cases.push_back({"32-bit alpha",
                   Recipe(2, 1, 32, {{10, 20, 30, 0, 40, 50, 60, 128}}), 2, 1,
                   {{0, 0, Argb(0, 30, 20, 10)}, {1, 0, Argb(128, 60, 50, 40)}}});
  {
    // Two palette entries declared; index 5 lies outside and shows black.
    BmpCase c{"8-bit palette", Recipe(3, 1, 8, {{1, 0, 5}}), 3, 1, {}};
    // Palette entries are four bytes, blue first: index 1 (0,0,255) is red and index 0 (255,0,0)
    // is blue.
    c.recipe.coloursUsed = 2;
    c.recipe.palette = {255, 0, 0, 0, 0, 0, 255, 0};
    c.checks = {{0, 0, Argb(255, 255, 0, 0)}, {1, 0, Argb(255, 0, 0, 255)}, {2, 0, Argb(255, 0, 0, 0)}};
    cases.push_back(c);
  }
  {
    // The high nibble is the left pixel.
    BmpCase c{"4-bit palette", Recipe(3, 1, 4, {{0x12, 0x00}}), 3, 1, {}};
    c.recipe.palette.assign(16 * 4, 0);
    // Entry n starts at byte n*4; +2 is its red byte, +1 its green.
    c.recipe.palette[1 * 4 + 2] = 200;  // 1: red 200
    c.recipe.palette[2 * 4 + 1] = 100;  // 2: green 100
    c.checks = {{0, 0, Argb(255, 200, 0, 0)}, {1, 0, Argb(255, 0, 100, 0)}, {2, 0, Argb(255, 0, 0, 0)}};
    cases.push_back(c);
  }
  {
    // Nine pixels cross into a second byte; the most significant bit is left.
    BmpCase c{"1-bit palette", Recipe(9, 1, 1, {{0b10000001, 0b10000000}}), 9, 1, {}};
    // Index 0 is black and index 1 white; the bits 1000 0001 1... give white at 0, black at 1 to
    // 6, and white at 7 and 8.
    c.recipe.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    c.checks = {{0, 0, Argb(255, 255, 255, 255)},
                {1, 0, Argb(255, 0, 0, 0)},
                {7, 0, Argb(255, 255, 255, 255)},
                {8, 0, Argb(255, 255, 255, 255)}};
    cases.push_back(c);
  }
  // Read little-endian, 0x7C00 has all five red bits set and becomes 255; 0x001F is full blue.
  cases.push_back({"16-bit 5-5-5",
                   Recipe(2, 1, 16, {{0x00, 0x7C, 0x1F, 0x00}}), 2, 1,
                   {{0, 0, Argb(255, 255, 0, 0)}, {1, 0, Argb(255, 0, 0, 255)}}});
  {
    BmpCase c{"16-bit 5-6-5 masks", Recipe(2, 1, 16, {{0x00, 0xF8, 0xE0, 0x07}}), 2, 1, {}};
    // Compression 3 takes the pixel layout from the masks: 0xF800 as full red, 0x07E0 as full
    // green with six bits scaled to 255.
    c.recipe.compression = 3;
    c.recipe.masks = {0xF800, 0x07E0, 0x001F};
    c.checks = {{0, 0, Argb(255, 255, 0, 0)}, {1, 0, Argb(255, 0, 255, 0)}};
    cases.push_back(c);
  }
  {
    // A version-5 header carrying masks with alpha, in an unusual order.
    BmpCase c{"32-bit V5 masks", Recipe(1, 1, 32, {{0x11, 0x22, 0x33, 0x44}}), 1, 1, {}};
    c.recipe.headerSize = 124;
    c.recipe.compression = 3;
    // The pixel reads 0x44332211 little-endian; the masks pick red 0x11, green 0x22, blue 0x33 and
    // alpha 0x44.
    c.recipe.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    c.checks = {{0, 0, Argb(0x44, 0x11, 0x22, 0x33)}};
    cases.push_back(c);
  }
  {
    BmpCase c{"core header", Recipe(2, 1, 24, {{1, 2, 3, 4, 5, 6}}), 2, 1, {}};
    // A 12-byte header, with the same pixel bytes as the 24-bit case: 1,2,3 reads as
    // Argb(255,3,2,1).
    c.recipe.headerSize = 12;
    c.checks = {{0, 0, Argb(255, 3, 2, 1)}, {1, 0, Argb(255, 6, 5, 4)}};
    cases.push_back(c);
  }
  return cases;
}

TEST(BmpDecoding, LayoutsAndDepths) {
  for (const BmpCase& c : GoodCases()) {
    SCOPED_TRACE(c.name);
    const ByteSet bytes = test::MakeBmp(c.recipe);
    // Each file must be sniffed as BMP before it is decoded, so a failure shows which of the two
    // steps broke.
    ASSERT_EQ(SniffPictureFormat(bytes), PictureFormat::Bmp);
    const Picture picture = DecodePicture(bytes);
    ASSERT_FALSE(picture.Empty());
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    for (const PixelCheck& check : c.checks) {
      EXPECT_EQ(picture.At(check.x, check.y), check.argb) << "at " << check.x << "," << check.y;
    }
  }
}

TEST(BmpDecoding, RefusedFilesGiveNoPicture) {
  // A 2x2 file that decodes, so each refusal below comes from its one change.
  const test::BmpRecipe good = Recipe(2, 2, 24, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  ASSERT_FALSE(DecodePicture(test::MakeBmp(good)).Empty());

  struct Case {
    std::string name;
    ByteSet bytes;
  };
  std::vector<Case> cases;
  // Copies the good recipe and applies exactly one change to it.
  auto variant = [&](const std::string& name, auto change) {
    test::BmpRecipe recipe = good;
    change(recipe);
    cases.push_back({name, test::MakeBmp(recipe)});
  };
  variant("RLE8", [](test::BmpRecipe& s) { s.bitsPerPixel = 8, s.compression = 1, s.palette.assign(8, 0); });
  variant("zero width", [](test::BmpRecipe& s) { s.width = 0; });
  variant("zero height", [](test::BmpRecipe& s) { s.height = 0; });
  // Width 5000 and a top-down height of -5000 both go past the decoder's size limit.
  variant("width beyond the limit", [](test::BmpRecipe& s) { s.width = 5000; });
  variant("top-down height beyond the limit", [](test::BmpRecipe& s) { s.height = -5000; });
  // The size of INT32_MIN does not fit an int32 once made positive; it must still be refused.
  variant("most negative height", [](test::BmpRecipe& s) { s.height = INT32_MIN; });
  variant("negative width", [](test::BmpRecipe& s) { s.width = -2; });
  variant("7 bits a pixel", [](test::BmpRecipe& s) { s.bitsPerPixel = 7; });
  // Header size 20 matches no header the decoder knows; 12 and 124 decode above.
  variant("unknown header size", [](test::BmpRecipe& s) { s.headerSize = 20; });
  variant("bit fields at 24 bits", [](test::BmpRecipe& s) { s.compression = 3, s.masks = {0xFF0000, 0xFF00, 0xFF}; });
  {
    ByteSet cut = test::MakeBmp(good);
    // Rows of 6 bytes are padded to 8, so only padding is missing, yet the file is refused.
    cut.pop_back();  // one byte of the last row's padding missing
    cases.push_back({"pixels cut short", cut});
  }
  {
    ByteSet inside = test::MakeBmp(good);
    // Bytes 10 to 13 of the file header hold the pixel-data offset; 20 points into the info
    // header.
    inside[10] = 20;  // pixel offset pointing into the info header
    cases.push_back({"pixel offset inside the header", inside});
  }
  {
    ByteSet beyond = test::MakeBmp(good);
    // Setting byte 13, the offset's high byte, to 0x7F puts the pixel data far past the end of the
    // file.
    beyond[13] = 0x7F;  // pixel offset far past the end
    cases.push_back({"pixel offset past the end", beyond});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(DecodePicture(c.bytes).Empty());
  }
}

}  // namespace
}  // namespace korvane
