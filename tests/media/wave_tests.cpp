// The WAVE header reader in front of the sound output.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/media/wave.h"
#include "platform/text/little_endian.h"

namespace korvane {
namespace {

// Copies exactly four characters with no terminator, so a chunk id such as "fmt " keeps its space.
void PutId(ByteSet& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id[i]));
}

// Writes the given size instead of the body's real size and adds no padding, so tests can declare
// sizes the bytes don't match.
ByteSet Chunk(const char* id, const ByteSet& body, std::uint32_t declared) {
  ByteSet out;
  PutId(out, id);
  PutU32(out, declared);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
// The header gets the real size, and an odd body gets one pad byte: a 5-byte body makes a 14-byte
// chunk.
ByteSet Chunk(const char* id, const ByteSet& body) {
  ByteSet out = Chunk(id, body, static_cast<std::uint32_t>(body.size()));
  if (body.size() % 2) out.push_back(0);
  return out;
}

// Builds the 16-byte basic format body. With blockAlign left at 0 it becomes channels*bits/8, and
// the byte rate becomes rate*blockAlign: 2 channels of 16 bits at 11025 give 4 and 44100.
ByteSet Fmt(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits,
            std::uint32_t blockAlign = 0) {
  if (blockAlign == 0) blockAlign = channels * bits / 8;
  ByteSet body;
  PutU16(body, tag);
  PutU16(body, channels);
  PutU32(body, rate);
  PutU32(body, rate * blockAlign);
  PutU16(body, blockAlign);
  PutU16(body, bits);
  return body;
}

// The extensible form: 40 bytes, the real format in the sub-format GUID.
ByteSet FmtExtensible(std::uint32_t subFormat, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits) {
  // The 16-byte basic body with tag 0xFFFE, then 24 extension bytes, gives a 40-byte body.
  ByteSet body = Fmt(0xFFFE, channels, rate, bits);
  PutU16(body, 22);    // extra bytes
  PutU16(body, bits);  // valid bits
  PutU32(body, 3);     // channel mask
  PutU16(body, subFormat);
  // These 14 bytes complete the 16-byte GUID after the 2-byte sub-format code written above.
  const std::uint8_t guidTail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  body.insert(body.end(), std::begin(guidTail), std::end(guidTail));
  return body;
}

// The RIFF size counts the "WAVE" id plus every chunk, but not the 8-byte RIFF header itself.
ByteSet Riff(std::initializer_list<ByteSet> chunks) {
  ByteSet inner;
  PutId(inner, "WAVE");
  for (const ByteSet& c : chunks) inner.insert(inner.end(), c.begin(), c.end());
  ByteSet out;
  PutId(out, "RIFF");
  PutU32(out, static_cast<std::uint32_t>(inner.size()));
  out.insert(out.end(), inner.begin(), inner.end());
  return out;
}

// 400 bytes divide into whole frames of 1, 2 and 4 bytes, so every layout below ends on a frame
// boundary.
const ByteSet kSamples(400, 0x11);

TEST(ParseWave, PlayableLayouts) {
  struct Case {
    std::string name;
    ByteSet bytes;
    int channels, rate, bits;
    std::size_t offset, length;
  };
  // The expected offsets come from byte counts. The plain layout is 12 bytes of RIFF header, 8+16
  // for the format chunk, then 8 for the data header, giving 44. The LIST case adds 8+5+1 = 14
  // bytes. The extensible case is 12 + 8+40 + 8 = 68. In the last case, 402 bytes at 4 bytes a
  // frame keep 100 frames, which is 400 bytes.
  const std::vector<Case> cases = {
      {"plain 44-byte header", Riff({Chunk("fmt ", Fmt(1, 2, 11025, 16)), Chunk("data", kSamples)}), 2, 11025, 16, 44, 400},
      {"8-bit mono", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 8)), Chunk("data", kSamples)}), 1, 22050, 8, 44, 400},
      // Odd-sized chunks before the samples are padded to an even length.
      {"list chunk with padding first",
       Riff({Chunk("LIST", ByteSet(5, 'x')), Chunk("fmt ", Fmt(1, 1, 8000, 16)), Chunk("data", kSamples)}), 1, 8000, 16,
       44 + 14, 400},
      {"extensible PCM", Riff({Chunk("fmt ", FmtExtensible(1, 2, 48000, 16)), Chunk("data", kSamples)}), 2, 48000, 16,
       20 + 40 + 8, 400},
      // A writer that never filled in the size: the samples that are there.
      {"data size larger than the file",
       Riff({Chunk("fmt ", Fmt(1, 2, 11025, 16)), Chunk("data", kSamples, 0xFFFFFFFF)}), 2, 11025, 16, 44, 400},
      // A cut-off file keeps whole frames only (4 bytes each here).
      {"cut inside a frame",
       Riff({Chunk("fmt ", Fmt(1, 2, 11025, 16)), Chunk("data", ByteSet(402, 0), 1000)}), 2, 11025, 16, 44, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WaveInfo info = ParseWave(c.bytes);
    ASSERT_TRUE(info.valid);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.sampleRate, c.rate);
    EXPECT_EQ(info.bitsPerSample, c.bits);
    EXPECT_EQ(info.dataOffset, c.offset);
    EXPECT_EQ(info.dataBytes, c.length);
    // Whatever the declared sizes, the reported sample range must lie inside the bytes given.
    EXPECT_LE(info.dataOffset + info.dataBytes, c.bytes.size());
  }
}

TEST(ParseWave, UnplayableOrBrokenIsInvalid) {
  const ByteSet good = Riff({Chunk("fmt ", Fmt(1, 2, 11025, 16)), Chunk("data", kSamples)});
  ASSERT_TRUE(ParseWave(good).valid);
  ByteSet notWave = good;
  // Offset 8 holds the form type that follows the RIFF size, so this changes only the type.
  std::memcpy(notWave.data() + 8, "AVI ", 4);

  struct Case {
    std::string name;
    ByteSet bytes;
  };
  // "no channels" and "12-bit samples" pass an explicit block size of 2. The default would give 0
  // or 12/8 = 1, so those cases would fail on the block size rather than on what they name. The
  // cut case's 30 bytes stop 10 bytes into the 16-byte format body.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"RIFF header alone", ByteSet(good.begin(), good.begin() + 12)},
      {"cut inside the format chunk", ByteSet(good.begin(), good.begin() + 30)},
      {"no data chunk", Riff({Chunk("fmt ", Fmt(1, 2, 11025, 16))})},
      {"not a WAVE", notWave},
      {"samples before the format", Riff({Chunk("data", kSamples), Chunk("fmt ", Fmt(1, 2, 11025, 16))})},
      {"IEEE float", Riff({Chunk("fmt ", Fmt(3, 2, 11025, 32)), Chunk("data", kSamples)})},
      {"ADPCM", Riff({Chunk("fmt ", Fmt(2, 1, 11025, 4, 256)), Chunk("data", kSamples)})},
      {"extensible float", Riff({Chunk("fmt ", FmtExtensible(3, 2, 48000, 32)), Chunk("data", kSamples)})},
      {"no channels", Riff({Chunk("fmt ", Fmt(1, 0, 11025, 16, 2)), Chunk("data", kSamples)})},
      {"zero sample rate", Riff({Chunk("fmt ", Fmt(1, 1, 0, 16)), Chunk("data", kSamples)})},
      {"12-bit samples", Riff({Chunk("fmt ", Fmt(1, 1, 11025, 12, 2)), Chunk("data", kSamples)})},
      {"block size that disagrees", Riff({Chunk("fmt ", Fmt(1, 2, 11025, 16, 2)), Chunk("data", kSamples)})},
      {"short format chunk", Riff({Chunk("fmt ", ByteSet(10, 1)), Chunk("data", kSamples)})},
      {"format chunk larger than the file", Riff({Chunk("fmt ", Fmt(1, 2, 11025, 16), 0xFFFFFFF0)})},
      {"chunk before the format larger than the file",
       Riff({Chunk("LIST", ByteSet(4, 0), 0xFFFFFFFF), Chunk("fmt ", Fmt(1, 2, 11025, 16)), Chunk("data", kSamples)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ParseWave(c.bytes).valid);
  }
}

}  // namespace
}  // namespace korvane
