#pragma once
// Little-endian numbers of the binary formats the program reads and writes
// (ICO, BMP, WAVE).

#include <cstdint>

#include "platform/text/text.h"

namespace korvane {

// `p` must have 2 (4) bytes to read.
inline std::uint32_t ReadU16(const std::uint8_t* p) { return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8; }
inline std::uint32_t ReadU32(const std::uint8_t* p) { return ReadU16(p) | ReadU16(p + 2) << 16; }

inline void PutU16(ByteSet& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
}

inline void PutU32(ByteSet& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace korvane
