// Whatever the server sends, decoding ends with a picture or with nothing:
// never a crash, an abort, or a picture beyond the limits.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <random>
#include <string>

#include "platform/media/picture.h"
#include "test_pictures.h"

namespace korvane {
namespace {

// Pairs a label with encoded bytes. CompleteLength picks the tail to skip by matching this label
// exactly, so renaming a sample changes what TruncatedPicturesAreRefused checks.
struct Sample {
  std::string name;
  ByteSet bytes;
};

// 16 x 16 RGB gradient with red = x * 16 and green = y * 16 (0 to 240) and blue fixed at 99, so no
// two pixels share a colour and a misplaced byte shows up.
ByteSet GradientPng() {
  test::PngRecipe recipe;
  recipe.width = recipe.height = 16;
  recipe.colorType = PNG_COLOR_TYPE_RGB;
  for (int y = 0; y < 16; ++y) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < 16; ++x) row.insert(row.end(), {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 99});
    recipe.rows.push_back(row);
  }
  return test::EncodePng(recipe);
}

// Builds the same gradient as GradientPng, as interleaved RGB samples. `progressive` selects the
// progressive encoding, which gives the "progressive jpeg" sample.
ByteSet GradientJpeg(bool progressive = false) {
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) samples.insert(samples.end(), {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 99});
  }
  return test::EncodeJpeg(16, 16, test::JpegInput::Rgb, samples, progressive);
}

ByteSet StripesGif() {
  std::vector<std::uint8_t> indices;
  // Index i % 7 % 4 runs 0,1,2,3,0,1,2 and then repeats, so rows of 16 do not line up column by
  // column. For example, i = 5 gives 5 % 7 = 5 and 5 % 4 = 1.
  for (int i = 0; i < 16 * 16; ++i) indices.push_back(static_cast<std::uint8_t>(i % 7 % 4));
  // A frame covering the whole 16 x 16 screen, not interlaced, with index 2 as the transparent
  // index and no local palette, so the global palette applies.
  test::GifFrame frame{0, 0, 16, 16, false, 2, {}, indices};
  return test::EncodeGif(16, 16, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, {frame});
}

// 5 x 3 picture at 8 bits per pixel, so each 5-byte row is not a multiple of 4 bytes long.
ByteSet SmallBmp() {
  test::BmpRecipe recipe;
  recipe.width = 5;
  recipe.height = 3;
  recipe.bitsPerPixel = 8;
  // 256 palette entries of 4 bytes each, all set to 0x40, so every index gives the same colour;
  // only the structure is under test here.
  recipe.palette.assign(256 * 4, 0x40);
  for (int y = 0; y < 3; ++y) recipe.rows.push_back({1, 2, 3, 4, static_cast<std::uint8_t>(y)});
  return test::MakeBmp(recipe);
}

std::vector<Sample> Samples() {
  return {{"png", GradientPng()},
          {"jpeg", GradientJpeg()},
          {"progressive jpeg", GradientJpeg(true)},
          {"gif", StripesGif()},
          {"bmp", SmallBmp()}};
}

// An empty picture passes. Otherwise both sides must be from 1 to kMaxPictureSide and argb must
// hold exactly width * height pixels. The product is taken in size_t so it cannot overflow int.
void ExpectSane(const Picture& picture) {
  if (picture.Empty()) return;
  EXPECT_GT(picture.width, 0);
  EXPECT_GT(picture.height, 0);
  EXPECT_LE(picture.width, kMaxPictureSide);
  EXPECT_LE(picture.height, kMaxPictureSide);
  EXPECT_EQ(picture.argb.size(), static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
}

TEST(BrokenPictures, NothingUsableGivesAnEmptyPicture) {
  // A fixed seed makes the noise the same on every run, so a failure can be repeated.
  std::mt19937 random(1234);
  auto noise = [&](std::size_t n) {
    ByteSet bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
  };
  // Puts a format's magic bytes ahead of 300 noise bytes, so format sniffing succeeds and the
  // decoder goes on into the malformed body.
  auto withMagic = [&](std::initializer_list<std::uint8_t> magic) {
    ByteSet bytes(magic);
    const ByteSet tail = noise(300);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  const std::vector<Sample> cases = {
      {"empty", {}},
      {"garbage", noise(1000)},
      {"text", ByteSet{'<', 'h', 't', 'm', 'l', '>'}},
      {"PNG signature alone", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
      {"JPEG start alone", {0xFF, 0xD8, 0xFF}},
      {"GIF signature alone", {'G', 'I', 'F', '8', '9', 'a'}},
      {"BM alone", {'B', 'M'}},
      {"PNG signature, then noise", withMagic({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})},
      {"JPEG start, then noise", withMagic({0xFF, 0xD8, 0xFF, 0xE0})},
      {"GIF signature, then noise", withMagic({'G', 'I', 'F', '8', '7', 'a'})},
      {"BM, then noise", withMagic({'B', 'M'})},
  };
  for (const Sample& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case must come back as an empty picture, not a partial one.
    EXPECT_TRUE(DecodePicture(c.bytes).Empty());
  }
}

// Where each format's pixel data ends, so that every shorter prefix is a
// picture with rows missing. A PNG without its IEND, or a GIF without its
// trailer byte, has lost nothing and may still be shown.
std::size_t CompleteLength(const Sample& s) {
  // The PNG tail skipped is the IEND chunk: a 4-byte length, a 4-byte type and a 4-byte CRC, with
  // no data. For JPEG the last 2 bytes are the FF D9 end marker. BMP has no trailer, so every
  // shorter length counts as cut.
  if (s.name == "png") return s.bytes.size() - 12;   // the IEND chunk
  if (s.name == "gif") return s.bytes.size() - 1;    // the trailer
  if (s.name == "bmp") return s.bytes.size();
  return s.bytes.size() - 2;                         // the JPEG end marker
}

TEST(BrokenPictures, TruncatedPicturesAreRefused) {
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.name);
    // The whole sample must decode first; otherwise an empty result for each prefix would prove
    // nothing.
    ASSERT_FALSE(DecodePicture(s.bytes).Empty());
    const std::size_t complete = CompleteLength(s);
    // Tries every prefix from 0 bytes up to complete - 1. Each one ends inside the pixel data or
    // earlier, so each must be refused.
    for (std::size_t length = 0; length < complete; ++length) {
      const ByteSet prefix(s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(length));
      EXPECT_TRUE(DecodePicture(prefix).Empty()) << "kept " << length << " of " << s.bytes.size();
    }
  }
}

// XORs each byte in turn with 0xFF, 0x80 and 0x01 (every bit, the top bit, the low bit), which
// makes 3 * size decodes per sample. A flipped byte may still leave a valid picture, so only
// sanity is checked, not emptiness.
TEST(BrokenPictures, CorruptBytesNeverBreakTheDecoder) {
  for (const Sample& s : Samples()) {
    SCOPED_TRACE(s.name);
    for (std::size_t i = 0; i < s.bytes.size(); ++i) {
      for (std::uint8_t change : {0xFF, 0x80, 0x01}) {
        ByteSet bytes = s.bytes;
        bytes[i] ^= change;
        ExpectSane(DecodePicture(bytes));
      }
    }
  }
}

// Writes v most significant byte first into bytes[at] to bytes[at + 3]. The caller must make sure
// at + 4 <= size.
void PutBigEndian32(ByteSet& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// IHDR sits right after the signature; its CRC covers type and data.
ByteSet PngWithSize(std::uint32_t width, std::uint32_t height) {
  ByteSet bytes = GradientPng();
  // After the 8-byte signature come the IHDR length (8..11) and type (12..15), then width at 16
  // and height at 20, then 5 more header bytes (24..28), then the CRC at 29.
  PutBigEndian32(bytes, 16, width);
  PutBigEndian32(bytes, 20, height);
  // The CRC is recomputed over the 4 type bytes and the 13 data bytes (17 bytes from offset 12).
  // This way the picture is refused for its size, not for a bad checksum.
  PutBigEndian32(bytes, 29, static_cast<std::uint32_t>(crc32(0, bytes.data() + 12, 17)));
  return bytes;
}

ByteSet JpegWithSize(std::uint16_t width, std::uint16_t height) {
  ByteSet bytes = GradientJpeg();
  // Finds the first FF C0 marker at or after byte 2. Requiring i + 9 < size keeps i + 8 in range.
  // If no SOF0 marker is found, the bytes come back unchanged.
  for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
      // Height and width are big-endian 16-bit values, each written high byte first.
      bytes[i + 5] = static_cast<std::uint8_t>(height >> 8), bytes[i + 6] = static_cast<std::uint8_t>(height);
      bytes[i + 7] = static_cast<std::uint8_t>(width >> 8), bytes[i + 8] = static_cast<std::uint8_t>(width);
      break;
    }
  }
  return bytes;
}

// GIF numbers are little-endian: the low byte goes first.
ByteSet GifWithSize(std::uint16_t width, std::uint16_t height) {
  ByteSet bytes = StripesGif();
  auto put = [&](std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<std::uint8_t>(v), bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  // The logical screen width is at 6 and the height at 8, right after the 6-byte signature.
  put(6, width);
  put(8, height);
  // The search starts after the 13-byte header and screen descriptor plus the 12-byte global
  // palette (4 colours of 3 bytes). 0x2C marks the image descriptor; both the screen and the frame
  // get the new size.
  for (std::size_t i = 13 + 12; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0x2C) {  // image descriptor: left, top, width, height
      put(i + 5, width);
      put(i + 7, height);
      break;
    }
  }
  return bytes;
}

// The BMP info header starts at 14, so the width is at 18 and the height at 22, each a
// little-endian 32-bit value.
ByteSet BmpWithSize(std::int32_t width, std::int32_t height) {
  ByteSet bytes = SmallBmp();
  for (int i = 0; i < 4; ++i) {
    // The cast to uint32_t keeps the shift well defined even for negative widths or heights.
    bytes[18 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (8 * i));
    bytes[22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
  }
  return bytes;
}

TEST(BrokenPictures, AbsurdDimensionsAreRefusedBeforeAnyPixel) {
  const std::vector<Sample> cases = {
      {"png wide", PngWithSize(5000, 16)},
      {"png tall", PngWithSize(16, 5000)},
      {"png 2^31-1 square", PngWithSize(0x7FFFFFFF, 0x7FFFFFFF)},
      {"jpeg wide", JpegWithSize(5000, 16)},
      {"jpeg 65535 square", JpegWithSize(65535, 65535)},
      {"gif wide", GifWithSize(5000, 16)},
      {"gif 65535 square", GifWithSize(65535, 65535)},
      {"bmp wide", BmpWithSize(5000, 3)},
      {"bmp 2^31-1 square", BmpWithSize(0x7FFFFFFF, 0x7FFFFFFF)},
  };
  for (const Sample& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(DecodePicture(c.bytes).Empty());
  }
}

// Whole, valid pictures one pixel past the side limit: refused for the size
// alone, while the same picture at the limit is shown.
TEST(BrokenPictures, SideLimitHoldsForEveryFormat) {
  // Runs once at the limit, where the picture must decode, and once one pixel past it, where it
  // must be refused.
  for (int width : {kMaxPictureSide, kMaxPictureSide + 1}) {
    SCOPED_TRACE(width);
    const bool allowed = width <= kMaxPictureSide;
    const auto w = static_cast<std::size_t>(width);

    test::PngRecipe png;
    png.width = width;
    png.height = 1;
    png.colorType = PNG_COLOR_TYPE_GRAY;
    // One row of w grey bytes at the default bit depth, all 128.
    png.rows = {std::vector<std::uint8_t>(w, 128)};
    EXPECT_EQ(DecodePicture(test::EncodePng(png)).Empty(), !allowed) << "png";

    // 8 rows high, one full JPEG block row, with w * 8 grey samples.
    const ByteSet jpeg = test::EncodeJpeg(width, 8, test::JpegInput::Grey, std::vector<std::uint8_t>(w * 8, 128));
    EXPECT_EQ(DecodePicture(jpeg).Empty(), !allowed) << "jpeg";

    // No transparent index (-1), one row of index 1, which is white in the two-entry palette.
    test::GifFrame frame{0, 0, width, 1, false, -1, {}, std::vector<std::uint8_t>(w, 1)};
    EXPECT_EQ(DecodePicture(test::EncodeGif(width, 1, {0, 0, 0, 255, 255, 255}, {frame})).Empty(), !allowed) << "gif";

    test::BmpRecipe bmp;
    bmp.width = width;
    bmp.height = 1;
    // Three bytes per pixel; bitsPerPixel is left at the BmpRecipe default.
    bmp.rows = {std::vector<std::uint8_t>(w * 3, 128)};
    EXPECT_EQ(DecodePicture(test::MakeBmp(bmp)).Empty(), !allowed) << "bmp";
  }
}

}  // namespace
}  // namespace korvane
