// GIF: the first frame, placed on the logical screen, transparency honoured.

#include <gtest/gtest.h>

#include "platform/media/picture.h"
#include "test_pictures.h"

namespace korvane {
namespace {

using test::Argb;

// Index 0 black, 1 red, 2 green, 3 blue.
const std::vector<std::uint8_t> kPalette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
// Argb takes alpha first, then red, green and blue.
constexpr std::uint32_t kRed = Argb(255, 255, 0, 0);
constexpr std::uint32_t kGreen = Argb(255, 0, 255, 0);
constexpr std::uint32_t kBlue = Argb(255, 0, 0, 255);
constexpr std::uint32_t kClear = 0;

TEST(GifDecoding, TransparentIndexIsClear) {
  // The sixth field, 3, is the transparent index. Indices run row-major: the top row 1,2,3 gives
  // red, green and clear; the bottom row 3,0,1 gives clear, black and red.
  test::GifFrame frame{0, 0, 3, 2, false, 3, {}, {1, 2, 3, 3, 0, 1}};
  const Picture picture = DecodePicture(test::EncodeGif(3, 2, kPalette, {frame}));
  ASSERT_FALSE(picture.Empty());
  ASSERT_EQ(picture.width, 3);
  ASSERT_EQ(picture.height, 2);
  EXPECT_EQ(picture.At(0, 0), kRed);
  EXPECT_EQ(picture.At(1, 0), kGreen);
  EXPECT_EQ(picture.At(2, 0), kClear);
  EXPECT_EQ(picture.At(0, 1), kClear);
  // Index 0 stays opaque black, so only the chosen transparent index becomes clear, not index 0 or
  // the black colour.
  EXPECT_EQ(picture.At(1, 1), Argb(255, 0, 0, 0));
}

TEST(GifDecoding, InterlacedRowsLandInPlace) {
  // Ten rows reach all four passes; each row has its own colour.
  std::vector<std::uint8_t> indices;
  // Row y uses index 1 + y % 3, giving red, green and blue in turn. A row decoded into the wrong
  // place breaks the pattern.
  for (int y = 0; y < 10; ++y) indices.push_back(static_cast<std::uint8_t>(1 + y % 3));
  test::GifFrame frame{0, 0, 1, 10, true, -1, {}, indices};
  const Picture picture = DecodePicture(test::EncodeGif(1, 10, kPalette, {frame}));
  ASSERT_FALSE(picture.Empty());
  const std::uint32_t colours[] = {kRed, kGreen, kBlue};
  for (int y = 0; y < 10; ++y) EXPECT_EQ(picture.At(0, y), colours[y % 3]) << "row " << y;
}

TEST(GifDecoding, FrameIsPlacedOnTheScreenWithItsOwnPalette) {
  // A 2 x 2 frame at (2, 1) on a 5 x 4 screen, using a local palette whose
  // index 1 is white; the rest of the screen stays clear.
  test::GifFrame frame{2, 1, 2, 2, false, -1, {0, 0, 0, 255, 255, 255}, {1, 0, 0, 1}};
  const Picture picture = DecodePicture(test::EncodeGif(5, 4, kPalette, {frame}));
  ASSERT_FALSE(picture.Empty());
  ASSERT_EQ(picture.width, 5);
  ASSERT_EQ(picture.height, 4);
  // The local palette's index 1 (white) wins over the global index 1 (red). Indices {1,0,0,1} put
  // white at (2,1) and (3,2) and black at (3,1) and (2,2).
  EXPECT_EQ(picture.At(2, 1), Argb(255, 255, 255, 255));
  EXPECT_EQ(picture.At(3, 1), Argb(255, 0, 0, 0));
  EXPECT_EQ(picture.At(3, 2), Argb(255, 255, 255, 255));
  EXPECT_EQ(picture.At(0, 0), kClear);
  EXPECT_EQ(picture.At(4, 3), kClear);
  // (1,1) lies just left of the frame on its top row; it is on the screen but outside the frame.
  EXPECT_EQ(picture.At(1, 1), kClear);
}

TEST(GifDecoding, OnlyTheFirstFrameOfAnAnimationShows) {
  test::GifFrame first{0, 0, 2, 1, false, -1, {}, {1, 1}};
  test::GifFrame second{0, 0, 2, 1, false, -1, {}, {3, 3}};
  const Picture picture = DecodePicture(test::EncodeGif(2, 1, kPalette, {first, second}));
  ASSERT_FALSE(picture.Empty());
  EXPECT_EQ(picture.At(0, 0), kRed);
  EXPECT_EQ(picture.At(1, 0), kRed);
}

// The frame is 3 x 3 on a 2 x 2 screen, and the picture grows to 3 x 3 so no pixel is cut. The
// centre index 2 is green and the last index 3 is blue.
TEST(GifDecoding, FrameLargerThanTheScreenIsShownWhole) {
  test::GifFrame frame{0, 0, 3, 3, false, -1, {}, {1, 1, 1, 1, 2, 1, 1, 1, 3}};
  const Picture picture = DecodePicture(test::EncodeGif(2, 2, kPalette, {frame}));
  ASSERT_FALSE(picture.Empty());
  ASSERT_EQ(picture.width, 3);
  ASSERT_EQ(picture.height, 3);
  EXPECT_EQ(picture.At(1, 1), kGreen);
  EXPECT_EQ(picture.At(2, 2), kBlue);
}

}  // namespace
}  // namespace korvane
