#pragma once
// Walking GBK text one character at a time (internal to the text layer).
//
// A byte 0x81..0xFE followed by another byte is one double-byte character;
// every other byte, a lone lead byte at the very end included, is a character
// of its own. Matches and folds must respect these boundaries, or a trail byte
// such as 0x41 ('A') or 0xA1 would be taken for a character of its own.

#include <cstddef>
#include <string_view>

#include "platform/text/text.h"

namespace korvane::gbk {

// Byte length of the character that starts at `i` (1 or 2).
inline std::size_t CharLength(std::string_view text, std::size_t i) {
  return (IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

// The first character boundary at or after `pos`. A byte below 0x81 (or 0xFF)
// can never be a lead byte, so the character after it starts a fresh walk;
// scanning back to such a byte keeps repeated searches in a long page from
// rewalking the whole text each time.
inline std::size_t BoundaryAtOrAfter(std::string_view text, std::size_t pos) {
  if (pos == 0 || pos >= text.size()) return pos;
  std::size_t walk = pos;
  while (walk > 0 && IsGbkLeadByte(static_cast<unsigned char>(text[walk - 1]))) --walk;
  while (walk < pos) walk += CharLength(text, walk);
  return walk;
}

inline bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }

// ASCII letters of single-byte characters only; trail bytes stay as they are.
Text FoldCase(std::string_view text, bool toUpper);

// Byte length of the blank that starts at `i` (0x20 or the full-width A1 A1),
// 0 when the character there is not a blank. `i` must be a boundary.
inline std::size_t BlankLengthAt(std::string_view text, std::size_t i) {
  if (text[i] == ' ') return 1;
  if (static_cast<unsigned char>(text[i]) == 0xA1 && i + 1 < text.size() &&
      static_cast<unsigned char>(text[i + 1]) == 0xA1)
    return 2;
  return 0;
}

}  // namespace korvane::gbk
