#pragma once
// Little-endian writers for the binary formats built into the program (ICO,
// WAVE).

#include <cstdint>

#include "platform/text/text.h"

namespace korvane {

inline void PutU16(ByteSet& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
}

inline void PutU32(ByteSet& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace korvane
