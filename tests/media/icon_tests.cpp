// Icon files, read by our own code: the program's own icon, every depth of
// BMP-style image with its mask, PNG images, and files that lie.

#include <gtest/gtest.h>

#include <string>

#include "platform/media/icon.h"
#include "resources/resources.h"
#include "test_pictures.h"

namespace korvane {
namespace {

using test::Argb;
using Row = std::vector<std::uint8_t>;

// Appends the low byte and then the next byte, so bits above 16 are dropped.
void PutU16(ByteSet& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Writes the low 16 bits first, giving little-endian order for 32 bits.
void PutU32(ByteSet& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// An icon image as icon files hold it: the BMP without its file header, the
// height doubled, then the mask rows (bottom-up, padded to 4 bytes).
ByteSet IconImage(const test::BmpRecipe& recipe, const std::vector<Row>& maskRows) {
  ByteSet bmp = test::MakeBmp(recipe);
  // Drops the 14-byte BMP file header and keeps the info header and the rows that follow.
  ByteSet image(bmp.begin() + 14, bmp.end());
  const auto doubled = static_cast<std::uint32_t>(recipe.height * 2);
  // biHeight sits at offset 8 of the info header and is doubled to cover the colour rows and then
  // the mask. For example, height 2 is written as 4.
  for (int i = 0; i < 4; ++i) image[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(doubled >> (8 * i));
  for (const Row& row : maskRows) {
    image.insert(image.end(), row.begin(), row.end());
    // Each mask row is padded with zero bytes up to a multiple of 4; a 1-byte row gets 3 zero
    // bytes.
    for (std::size_t pad = row.size(); pad % 4 != 0; ++pad) image.push_back(0);
  }
  return image;
}

// A directory over `images`, which follow it in order.
ByteSet IconFile(const std::vector<ByteSet>& images, std::uint32_t type = 1) {
  ByteSet out;
  // Header fields: reserved 0, type (1 for an icon, 2 for a cursor), and the entry count.
  PutU16(out, 0);
  PutU16(out, type);
  PutU16(out, static_cast<std::uint32_t>(images.size()));
  // The first image starts after the 6-byte header and 16 bytes per entry. With two images that is
  // offset 38, and each later image starts where the one before ended.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const ByteSet& image : images) {
    out.insert(out.end(), {0, 0, 0, 0});
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, static_cast<std::uint32_t>(image.size()));
    PutU32(out, offset);
    offset += static_cast<std::uint32_t>(image.size());
  }
  for (const ByteSet& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

// Each palette entry takes 4 bytes, so coloursUsed = bytes / 4; an empty palette gives 0.
test::BmpRecipe Recipe(int w, int h, int bits, std::vector<Row> rows, std::vector<std::uint8_t> palette = {}) {
  test::BmpRecipe recipe;
  recipe.coloursUsed = static_cast<std::uint32_t>(palette.size() / 4);
  recipe.width = w;
  recipe.height = h;
  recipe.bitsPerPixel = bits;
  recipe.rows = std::move(rows);
  recipe.palette = std::move(palette);
  return recipe;
}

TEST(Icon, TheProgramIconReadsAsItWasDrawn) {
  const std::vector<Picture> pictures = DecodeIcon(ProgramIcon());
  ASSERT_EQ(pictures.size(), 2u);
  const int sizes[] = {32, 16};
  for (std::size_t i = 0; i < 2; ++i) {
    const int size = sizes[i];
    SCOPED_TRACE(size);
    ASSERT_EQ(pictures[i].width, size);
    ASSERT_EQ(pictures[i].height, size);
    // ProgramIconRgba gives 4 bytes per pixel (R, G, B, A) in row order, which are rearranged into
    // Argb to compare.
    const ByteSet rgba = ProgramIconRgba(size);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
        EXPECT_EQ(pictures[i].At(x, y), Argb(rgba[at + 3], rgba[at], rgba[at + 1], rgba[at + 2])) << x << "," << y;
      }
    }
  }
}

struct MaskCase {
  std::string name;
  ByteSet image;
  std::vector<std::uint32_t> expected;  // row-major from the top left
};

std::vector<MaskCase> MaskCases() {
  // Mask bits: 0x80 is the left pixel and 0xC0 covers both pixels of a 2-wide row. Rows are listed
  // bottom-up, so the second entry is the top row.
  const std::uint32_t red = Argb(0xFF, 0xFF, 0, 0), blue = Argb(0xFF, 0, 0, 0xFF);
  // Mask rows bottom-up: the top row's left pixel is masked out.
  const std::vector<Row> topLeft = {{0x00}, {0x80}};
  const std::vector<Row> all = {{0xC0}, {0xC0}};
  // Colour rows are also listed bottom-up with pixels in B,G,R order. In the first case
  // {0,0,0xFF,...} is the red bottom row, which is why the expected list ends with red, red.
  return {
      {"24-bit, the mask clears a pixel",
       IconImage(Recipe(2, 2, 24, {{0, 0, 0xFF, 0, 0, 0xFF}, {0xFF, 0, 0, 0xFF, 0, 0}}), topLeft),
       {0, blue, red, red}},
      {"4-bit palette, the mask clears a pixel",
       IconImage(Recipe(2, 2, 4, {{0x01}, {0x10}}, {0, 0, 0xFF, 0, 0xFF, 0, 0, 0}), topLeft),
       {0, red, red, blue}},
      {"32-bit with alpha: the mask is only a fallback",
       IconImage(Recipe(2, 1, 32, {{0, 0, 0xFF, 0x80, 0xFF, 0, 0, 0xFF}}), {{0xC0}}),
       {Argb(0x80, 0xFF, 0, 0), blue}},
      {"32-bit without alpha: the mask decides",
       IconImage(Recipe(2, 2, 32, {{0, 0, 0xFF, 0, 0, 0, 0xFF, 0}, {0xFF, 0, 0, 0, 0, 0, 0xFF, 0}}), topLeft),
       {0, red, red, red}},
      {"no mask rows: opaque", IconImage(Recipe(2, 1, 24, {{0, 0, 0xFF, 0xFF, 0, 0}}), {}), {red, blue}},
      {"every pixel masked", IconImage(Recipe(2, 2, 24, {{0, 0, 0xFF, 0, 0, 0xFF}, {0, 0, 0xFF, 0, 0, 0xFF}}), all),
       {0, 0, 0, 0}},
  };
}

TEST(Icon, BmpImagesWithTheirMasks) {
  for (const MaskCase& c : MaskCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<Picture> pictures = DecodeIcon(IconFile({c.image}));
    ASSERT_EQ(pictures.size(), 1u);
    // The pixel count is checked first so a size mismatch shows up plainly before the whole vector
    // is compared.
    ASSERT_EQ(static_cast<std::size_t>(pictures[0].width * pictures[0].height), c.expected.size());
    EXPECT_EQ(pictures[0].argb, c.expected);
  }
}

TEST(Icon, PngImagesAndCursorsReadToo) {
  test::PngRecipe png;
  png.width = 1;
  png.height = 1;
  // Row bytes are R,G,B,A, so the expected value moves 0x40 to the front as alpha.
  png.colorType = 6;  // RGBA
  png.rows = {{0x10, 0x20, 0x30, 0x40}};
  const ByteSet bmp = IconImage(Recipe(1, 1, 24, {{3, 2, 1}}), {{0}});
  // Type 2 marks a cursor file. A PNG image and a BMP-style image in one directory must both
  // decode, in directory order.
  const std::vector<Picture> pictures = DecodeIcon(IconFile({test::EncodePng(png), bmp}, 2));
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].At(0, 0), Argb(0x40, 0x10, 0x20, 0x30));
  // B,G,R bytes 3,2,1 give red 1, green 2, blue 3. The zero mask row leaves the pixel opaque.
  EXPECT_EQ(pictures[1].At(0, 0), Argb(0xFF, 1, 2, 3));
}

TEST(Icon, BrokenFilesGiveWhatCanBeRead) {
  const ByteSet good = IconImage(Recipe(1, 1, 24, {{3, 2, 1}}), {{0}});
  ByteSet oddHeight = good;
  // Sets the low byte of the doubled height to 3. An odd value cannot be split into colour rows
  // and mask rows.
  oddHeight[8] = 3;
  // Keeps 41 bytes: the 40-byte info header and 1 colour byte.
  const ByteSet truncated(good.begin(), good.begin() + 41);

  struct Case {
    std::string name;
    ByteSet file;
    std::size_t pictures;
  };
  ByteSet pastTheEnd = IconFile({good, good});
  // Overwrites the low byte of the second entry's offset field, at 12 bytes into that entry,
  // moving the image past the end of the file.
  pastTheEnd[6 + 16 + 12] = 0xF0;  // the second image's offset
  ByteSet tooManyEntries = IconFile({good});
  // Claims 9 entries when only one directory entry is present.
  tooManyEntries[4] = 9;
  ByteSet hugeLength = IconFile({good});
  // Sets the first entry's size field (8 bytes into the entry) to 0xFFFFFFFF.
  for (int i = 0; i < 4; ++i) hugeLength[6 + 8 + static_cast<std::size_t>(i)] = 0xFF;
  // Type 3 is neither 1 (icon) nor 2 (cursor).
  ByteSet notAnIcon = IconFile({good}, 3);
  // A damaged file header gives no pictures, while a damaged image only costs that image: the good
  // image in the same file is still returned.
  const Case cases[] = {
      {"empty", {}, 0},
      {"a BMP file", test::MakeBmp(Recipe(1, 1, 24, {{3, 2, 1}})), 0},
      {"an unknown type", notAnIcon, 0},
      {"more entries than the file holds", tooManyEntries, 0},
      {"an entry past the end", pastTheEnd, 1},
      {"a length past the end", hugeLength, 0},
      {"an odd doubled height", IconFile({oddHeight, good}), 1},
      {"colour rows cut short", IconFile({truncated, good}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeIcon(c.file).size(), c.pictures);
  }
}

}  // namespace
}  // namespace korvane
