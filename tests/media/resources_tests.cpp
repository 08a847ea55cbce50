// The data built into the program: sounds in their exact formats, the icon's
// two images, and the texts byte for byte in GBK.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <string>

#include "platform/media/picture.h"
#include "platform/media/wave.h"
#include "resources/resources.h"

namespace korvane {
namespace {

// Reads little-endian from b[at] and b[at + 1]. The caller must keep at + 1 within the buffer.
std::uint32_t U16(const ByteSet& b, std::size_t at) { return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8; }
std::uint32_t U32(const ByteSet& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// Two lowercase hex digits per byte, high nibble first. For example, byte 0xD6 gives "d6".
Text Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  Text out;
  // Iterating as unsigned char keeps bytes of 0x80 and above from turning negative, so c >> 4
  // stays in 0..15.
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

// ---- sounds ----

struct SoundCase {
  // The case refers to the sound's bytes through a reference and holds no copy.
  std::string name;
  const ByteSet& bytes;
  int channels, rate, bits;
  std::size_t dataBytes;
};

TEST(BuiltInSounds, ExactFormatsWithStandardHeaders) {
  const SoundCase cases[] = {
      {"notice", NoticeSound(), 2, 11025, 16, 30000},
      {"post succeeded", PostSucceededSound(), 1, 22050, 16, 9560},
      {"post failed", PostFailedSound(), 1, 22050, 8, 3116},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WaveInfo info = ParseWave(c.bytes);
    ASSERT_TRUE(info.valid);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.sampleRate, c.rate);
    EXPECT_EQ(info.bitsPerSample, c.bits);
    EXPECT_EQ(info.dataBytes, c.dataBytes);
    // The plain 44-byte form: RIFF, a 16-byte PCM fmt chunk, then data.
    EXPECT_EQ(info.dataOffset, 44u);
    ASSERT_EQ(c.bytes.size(), 44 + c.dataBytes);
    // The RIFF size at 4 counts everything after the "RIFF" id and the size field itself, so it is
    // the file size minus 8.
    EXPECT_EQ(U32(c.bytes, 4), c.bytes.size() - 8);
    EXPECT_EQ(U32(c.bytes, 16), 16u);
    EXPECT_EQ(U16(c.bytes, 20), 1u);
    // Block align is bytes per frame: the notice sound, stereo at 16 bits, gives 4, so its byte
    // rate at 28 must be 11025 * 4 = 44100.
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(c.channels * c.bits / 8);
    EXPECT_EQ(U32(c.bytes, 28), static_cast<std::uint32_t>(c.rate) * blockAlign);
    EXPECT_EQ(U16(c.bytes, 32), blockAlign);
    EXPECT_EQ(U32(c.bytes, 40), c.dataBytes);
  }
}

// Samples of every channel as -1..1 (8-bit PCM is unsigned, 16-bit signed).
std::vector<double> Samples(const ByteSet& wave) {
  const WaveInfo info = ParseWave(wave);
  std::vector<double> out;
  // Steps by bytes per sample, so interleaved channels come out as one flat list: for stereo, left
  // and right alternate.
  for (std::size_t i = info.dataOffset; i < info.dataOffset + info.dataBytes; i += static_cast<std::size_t>(info.bitsPerSample / 8)) {
    // 8-bit samples centre on 128: 0 maps to -1.0 and 128 to 0. 16-bit values are reinterpreted as
    // signed and divided by 32768.
    if (info.bitsPerSample == 8) {
      out.push_back((wave[i] - 128.0) / 128.0);
    } else {
      out.push_back(static_cast<std::int16_t>(U16(wave, i)) / 32768.0);
    }
  }
  return out;
}

TEST(BuiltInSounds, AudibleUnclippedAndFadedAtBothEnds) {
  for (const ByteSet* sound : {&NoticeSound(), &PostSucceededSound(), &PostFailedSound()}) {
    const std::vector<double> samples = Samples(*sound);
    ASSERT_FALSE(samples.empty());
    double peak = 0;
    // The peak is the largest absolute sample. It must be above 0.15 to be heard and below 0.98 to
    // stay clear of clipping.
    for (double v : samples) peak = std::fmax(peak, std::fabs(v));
    EXPECT_GT(peak, 0.15);
    EXPECT_LT(peak, 0.98);
    // Starting or stopping away from zero clicks in the speaker.
    for (std::size_t i = 0; i < 2; ++i) {
      // Checks the first two and last two samples; for the stereo notice sound, these are both
      // channels of the first and last frames.
      EXPECT_LT(std::fabs(samples[i]), 0.02);
      EXPECT_LT(std::fabs(samples[samples.size() - 1 - i]), 0.02);
    }
  }
}

// ---- icon ----

struct IconEntry {
  int width, height, bits;
  std::size_t size, offset;
};

std::vector<IconEntry> IconDirectory(const ByteSet& ico) {
  std::vector<IconEntry> entries;
  // The entry count is at 4, and each 16-byte entry starts at 6 + 16 * i. The file must really
  // hold that many entries, since they are read without checks.
  const std::size_t count = U16(ico, 4);
  for (std::size_t i = 0; i < count; ++i) {
    // A width or height byte of 0 means 256. Bits per pixel are at +6, the image size at +8 and
    // the offset at +12.
    const std::size_t at = 6 + 16 * i;
    entries.push_back({ico[at] == 0 ? 256 : ico[at], ico[at + 1] == 0 ? 256 : ico[at + 1],
                       static_cast<int>(U16(ico, at + 6)), U32(ico, at + 8), U32(ico, at + 12)});
  }
  return entries;
}

// The colour half of an icon image as a file of its own: the same header
// with the real height, behind a BMP file header.
ByteSet ColourAsBmp(const ByteSet& ico, const IconEntry& entry) {
  // 4 bytes per pixel, so 32 x 32 gives 4096 bytes of colour.
  const std::size_t colourBytes = static_cast<std::size_t>(entry.width * entry.height * 4);
  ByteSet bmp = {'B', 'M'};
  // The BMP file header fields are the file size (54 + colour bytes), a reserved 0, and the pixel
  // offset 54 (the 14-byte file header plus the 40-byte info header).
  for (std::uint32_t v : {static_cast<std::uint32_t>(54 + colourBytes), 0u, 54u}) {
    for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  bmp.insert(bmp.end(), ico.begin() + static_cast<std::ptrdiff_t>(entry.offset),
             ico.begin() + static_cast<std::ptrdiff_t>(entry.offset + 40 + colourBytes));
  const auto h = static_cast<std::uint32_t>(entry.height);
  // Only the info header and the colour rows are copied, and the mask is left out. Offset 22 is
  // the info header's height (14 + 8), put back from doubled to real.
  for (int i = 0; i < 4; ++i) bmp[22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(h >> (8 * i));
  return bmp;
}

TEST(ProgramIcon, TwoThirtyTwoBitImagesOf32And16) {
  const ByteSet& ico = ProgramIcon();
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(U16(ico, 0), 0u);
  EXPECT_EQ(U16(ico, 2), 1u);  // an icon, not a cursor
  const std::vector<IconEntry> entries = IconDirectory(ico);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].width, 32);
  EXPECT_EQ(entries[0].height, 32);
  EXPECT_EQ(entries[1].width, 16);
  EXPECT_EQ(entries[1].height, 16);
  // The first image must start right after the directory, and each later one where the previous
  // image ended.
  std::size_t end = 6 + 16 * entries.size();
  for (const IconEntry& e : entries) {
    SCOPED_TRACE(e.width);
    EXPECT_EQ(e.bits, 32);
    // Images follow the directory in order, without gaps or overlap.
    EXPECT_EQ(e.offset, end);
    end = e.offset + e.size;
    ASSERT_LE(end, ico.size());
    // One mask bit per pixel, padded to 32 bits per row: a width of 32 or 16 both give 4 bytes.
    const std::size_t maskStride = static_cast<std::size_t>((e.width + 31) / 32 * 4);
    const std::size_t colourBytes = static_cast<std::size_t>(e.width * e.height * 4);
    EXPECT_EQ(U32(ico, e.offset), 40u);
    EXPECT_EQ(U32(ico, e.offset + 4), static_cast<std::uint32_t>(e.width));
    EXPECT_EQ(U32(ico, e.offset + 8), static_cast<std::uint32_t>(e.height * 2));  // colour and mask
    EXPECT_EQ(U16(ico, e.offset + 14), 32u);
    EXPECT_EQ(U32(ico, e.offset + 16), 0u);
    // For the 32 x 32 image: 40 + 4096 + 4 * 32 = 4264 bytes.
    EXPECT_EQ(e.size, 40 + colourBytes + maskStride * static_cast<std::size_t>(e.height));
  }
  EXPECT_EQ(end, ico.size());
}

TEST(ProgramIcon, ImagesShowAWhiteLetterOnOrangeWithMatchingMask) {
  const ByteSet& ico = ProgramIcon();
  for (const IconEntry& e : IconDirectory(ico)) {
    SCOPED_TRACE(e.width);
    const Picture picture = DecodePicture(ColourAsBmp(ico, e));
    ASSERT_FALSE(picture.Empty());
    ASSERT_EQ(picture.width, e.width);
    ASSERT_EQ(picture.height, e.height);
    const int size = e.width;
    EXPECT_EQ(picture.At(0, 0) >> 24, 0u) << "the rounded corner is clear";
    // Probes the middle row at 33% across (x = 10 at size 32, 5 at size 16) for the letter, and at
    // 85% across (27 or 13) for the background.
    const std::uint32_t stem = picture.At(size * 33 / 100, size / 2);
    EXPECT_EQ(stem >> 24, 0xFFu);
    // Only the blue byte is checked, which orange lacks. A blue value of at least 0xF0 on an
    // opaque pixel means white here.
    EXPECT_GE(stem & 0xFF, 0xF0u) << "the letter is white";
    const std::uint32_t field = picture.At(size * 85 / 100, size / 2);
    EXPECT_EQ(field >> 24, 0xFFu);
    EXPECT_EQ(field >> 16 & 0xFF, 0xFFu) << "orange: full red";
    EXPECT_LT(field & 0xFF, 0x40u) << "orange: little blue";

    // The AND mask hides exactly the clear pixels (rows bottom-up, MSB left).
    const std::size_t maskStride = static_cast<std::size_t>((size + 31) / 32 * 4);
    const std::size_t mask = e.offset + 40 + static_cast<std::size_t>(size * size * 4);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // The mask starts right after the colour rows. Picture row y is stored at mask row size -
        // 1 - y because rows run bottom-up, and each byte holds 8 pixels.
        const std::uint8_t byte = ico[mask + static_cast<std::size_t>(size - 1 - y) * maskStride + static_cast<std::size_t>(x / 8)];
        // A set mask bit must match alpha 0 exactly, in both directions: no clear pixel left
        // unmasked and no opaque pixel masked.
        const bool masked = byte & (0x80 >> (x % 8));
        EXPECT_EQ(masked, (picture.At(x, y) >> 24) == 0) << x << "," << y;
      }
    }
  }
}

// ---- texts ----

TEST(DefaultReplyList, FiftyNineRepliesJoinedByCrLf) {
  const Text& list = DefaultReplyList();
  const std::vector<Text> replies = SplitText(list, "\r\n");
  ASSERT_EQ(replies.size(), 59u);
  // The list does not end with CRLF, so there is no empty last reply.
  EXPECT_NE(list.substr(list.size() - 2), "\r\n");
  for (const Text& reply : replies) {
    EXPECT_FALSE(reply.empty());
    EXPECT_EQ(reply.find_first_of("\r\n"), Text::npos);
  }
  // GBK bytes, independent of how this file is compiled.
  EXPECT_EQ(Hex(replies[4]), "d6a7b3d6d2bbcfc220c2a5d6f7bcd3d3cd");  // 支持一下 楼主加油
  EXPECT_EQ(Hex(replies[1]), "d0bbd0bba3acd3a6b8c3b2bbb4eda3acd1a7cfb0d6d0a1ada1ad");  // …… at the end
  EXPECT_EQ(Hex(replies[18]), "d4de2120d4de2120d4de2120d6d8d2aab5c4cac2c7e9d2aacbb533b1e9");
  EXPECT_EQ(Hex(replies[24]),
            "b8d0d0bbb7a2b2bcd4adb4b4d7f7c6b7a3ac5175656c6c66616e67c2dbccb3d2f2c4e3b8fcbeabb2ca2e");
  Text sixteenTildes;  // full-width, A1 AB each
  for (int i = 0; i < 16; ++i) sixteenTildes += "a1ab";
  EXPECT_EQ(Hex(replies[27]), "d6a7b3d6c2a5d6f7" + sixteenTildes);
  // Replies 4 and 29 (counting from 1) are the same text, and both must stay.
  EXPECT_EQ(replies[3], replies[28]);
  // Blanks stand in exactly these replies (the import later removes them).
  std::vector<int> withBlanks;
  for (std::size_t i = 0; i < replies.size(); ++i) {
    // Positions are recorded counting from 1; replies[4], whose bytes contain 0x20, is position 5.
    if (replies[i].find(' ') != Text::npos) withBlanks.push_back(static_cast<int>(i + 1));
  }
  EXPECT_EQ(withBlanks, (std::vector<int>{5, 14, 19, 23, 27, 44, 59}));
  // The whole list: length and CRC-32 of the reference GBK bytes.
  EXPECT_EQ(list.size(), 1388u);
  EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(list.data()), static_cast<uInt>(list.size())), 0xb33cb017u);
}

TEST(ReplySets, QuestionAndWaterLines) {
  // Trimmed before splitting; the raw sizes of 152 and 138 bytes below are checked untrimmed.
  const std::vector<Text> questions = SplitText(TrimSpaces(QuestionReplySet()), "\r\n");
  const std::vector<Text> water = SplitText(TrimSpaces(WaterReplySet()), "\r\n");
  ASSERT_EQ(questions.size(), 9u);
  ASSERT_EQ(water.size(), 8u);
  EXPECT_EQ(QuestionReplySet().size(), 152u);
  EXPECT_EQ(WaterReplySet().size(), 138u);
  // The second question starts with the plain ASCII byte 's'.
  EXPECT_EQ(questions[1][0], 's');
  EXPECT_EQ(Hex(questions[7]), "d2bbd1f9b5c4cecacce2b5c82e2e2e");  // three ASCII full stops
  EXPECT_EQ(Hex(water[1]), "c4e3d2d1beadcbaeb5c3d2bbcad6caaac1cba3acb0c9");  // full-width comma
  EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(QuestionReplySet().data()), 152u), 0x84292802u);
  EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(WaterReplySet().data()), 138u), 0x722d587fu);
}

TEST(SmileyCodes, FortyTwoCodesInOrder) {
  const std::vector<Text> codes = SplitText(SmileyCodes(), "|");
  // Split on '|'. The first, last and sampled positions are fixed, so a reordering of the codes
  // fails the test.
  ASSERT_EQ(codes.size(), 42u);
  EXPECT_EQ(codes.front(), "{:1_902:}");
  EXPECT_EQ(codes[10], ":lol");
  EXPECT_EQ(codes[14], ":victory:");
  EXPECT_EQ(codes[17], "{:301_1001:}");
  EXPECT_EQ(codes[31], "{:17_1066:}");
  EXPECT_EQ(codes.back(), "{:300_970:}");
  for (const Text& code : codes) {
    EXPECT_FALSE(code.empty());
    EXPECT_EQ(code.find(' '), Text::npos);
  }
}

}  // namespace
}  // namespace korvane
