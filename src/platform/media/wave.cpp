/*
 * Walks the RIFF chunk list of an in-memory WAVE file, keeping the last "fmt " chunk it passes and
 * stopping at the first "data" chunk. ReadFormat fills a Format, Playable judges it, and ParseWave
 * copies it into WaveInfo with the samples' offset and length. A data chunk before any fmt chunk,
 * or a chunk running past the buffer, leaves valid false.
 */
#include "platform/media/wave.h"

#include <cstring>

namespace korvane {

namespace {

constexpr std::uint32_t kFormatPcm = 1;
constexpr std::uint32_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
constexpr int kMaxSampleRate = 384000;

// Little-endian, as RIFF stores every number: bytes 01 02 03 04 read by U32 give 0x04030201.
std::uint32_t U16(const std::uint8_t* p) { return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8; }
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | U16(p + 2) << 16; }
bool IsId(const std::uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

struct Format {
  bool seen = false;
  bool pcm = false;
  std::uint32_t channels = 0, sampleRate = 0, blockAlign = 0, bits = 0;
};

Format ReadFormat(const std::uint8_t* chunk, std::size_t size) {
  Format format;
  format.seen = true;
  // A chunk too short for the basic fields is still marked seen, but pcm stays false, so Playable
  // refuses it.
  if (size < 16) return format;
  std::uint32_t tag = U16(chunk);
  // The extensible form names the real format in the first two bytes of its
  // sub-format GUID (24 bytes into the chunk).
  if (tag == kFormatExtensible && size >= 40) tag = U16(chunk + 24);
  format.pcm = tag == kFormatPcm;
  format.channels = U16(chunk + 2);
  format.sampleRate = U32(chunk + 4);
  format.blockAlign = U16(chunk + 12);
  format.bits = U16(chunk + 14);
  return format;
}

bool Playable(const Format& f) {
  if (!f.pcm) return false;
  if (f.channels < 1 || f.channels > kMaxChannels) return false;
  if (f.sampleRate < 1 || f.sampleRate > kMaxSampleRate) return false;
  if (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32) return false;
  // A frame holds one sample per channel: 2 channels of 16 bits need a blockAlign of 4. The checks
  // above keep it at least 1, so ParseWave may divide by it.
  return f.blockAlign == f.channels * f.bits / 8;
}

}  // namespace

WaveInfo ParseWave(const ByteSet& bytes) {
  WaveInfo info;
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  if (size < 12 || !IsId(data, "RIFF") || !IsId(data + 8, "WAVE")) return info;

  Format format;
  std::size_t position = 12;
  // A chunk header needs 8 bytes for its id and size; with fewer left the walk ends without a data
  // chunk.
  while (size - position >= 8) {
    const std::uint8_t* header = data + position;
    const std::size_t declared = U32(header + 4);
    const std::size_t body = position + 8;
    const std::size_t available = size - body;
    if (IsId(header, "fmt ")) {
      if (declared > available) return info;
      format = ReadFormat(data + body, declared);
    } else if (IsId(header, "data")) {
      // The sample layout must be known before the samples mean anything.
      if (!format.seen || !Playable(format)) return info;
      // Declared 1000 with 998 bytes available keeps 998, which the next line trims to 996 for a
      // blockAlign of 4.
      std::size_t length = declared < available ? declared : available;
      length -= length % format.blockAlign;
      info.channels = static_cast<int>(format.channels);
      info.sampleRate = static_cast<int>(format.sampleRate);
      info.bitsPerSample = static_cast<int>(format.bits);
      info.dataOffset = body;
      info.dataBytes = length;
      info.valid = true;
      return info;
    }
    // Chunks are padded to an even length.
    const std::size_t step = declared + (declared & 1);
    // A declared size of 7 steps 8 bytes; a step beyond the buffer means the list is cut, and the
    // header is refused.
    if (step > available) return info;
    position = body + step;
  }
  return info;
}

}  // namespace korvane
