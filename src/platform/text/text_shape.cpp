// Blanks, byte-counted cuts, letter case and URL encoding.

#include <algorithm>

#include "platform/text/gbk_chars.h"
#include "platform/text/text.h"

namespace korvane {

// Reshapes GBK text one character at a time rather than one byte at a time. Case folding changes
// only one-byte characters. The trims and blank removal step over the blanks that
// gbk::BlankLengthAt measures, which may be two bytes wide, and otherwise move on by
// gbk::CharLength, so no cut falls inside a two-byte character. The left, right and middle cuts
// count bytes and stop at the text's ends. UrlEncode keeps ASCII letters and digits and writes
// every other byte as %XX in upper-case hex.
Text gbk::FoldCase(std::string_view text, bool toUpper) {
  Text result(text);
  for (std::size_t i = 0; i < result.size();) {
    const std::size_t length = CharLength(result, i);
    // Only one-byte characters change: a two-byte character's trail byte can equal an ASCII
    // letter, and stepping by CharLength leaves it untouched.
    if (length == 1) {
      char& c = result[i];
      if (toUpper && IsAsciiLower(c)) c = static_cast<char>(c - 'a' + 'A');
      if (!toUpper && IsAsciiUpper(c)) c = static_cast<char>(c - 'A' + 'a');
    }
    i += length;
  }
  return result;
}

Text ToUpperCase(std::string_view text) { return gbk::FoldCase(text, true); }
Text ToLowerCase(std::string_view text) { return gbk::FoldCase(text, false); }

Text TrimLeadingSpaces(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t blank = gbk::BlankLengthAt(text, i);
    if (blank == 0) break;
    i += blank;
  }
  return Text(text.substr(i));
}

Text TrimTrailingSpaces(std::string_view text) {
  // The end of the last character that is not a blank; found walking forwards
  // because "\xA1\xA1" can also be the tail of "?\xA1" followed by "\xA1?".
  std::size_t keep = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t blank = gbk::BlankLengthAt(text, i);
    if (blank != 0) {
      i += blank;
    } else {
      i += gbk::CharLength(text, i);
      // keep moves only past characters that are not blanks, so trailing blanks fall outside it;
      // an all-blank text leaves keep at 0 and gives an empty result.
      keep = i;
    }
  }
  return Text(text.substr(0, keep));
}

Text TrimSpaces(std::string_view text) { return TrimTrailingSpaces(TrimLeadingSpaces(text)); }

Text RemoveAllSpaces(std::string_view text) {
  Text result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t blank = gbk::BlankLengthAt(text, i);
    if (blank != 0) {
      i += blank;
      continue;
    }
    const std::size_t length = gbk::CharLength(text, i);
    result.append(text.substr(i, length));
    i += length;
  }
  return result;
}

Text TextLeft(std::string_view text, int n) {
  if (n <= 0) return {};
  return Text(text.substr(0, static_cast<std::size_t>(n)));
}

Text TextRight(std::string_view text, int n) {
  if (n <= 0) return {};
  // The clamp keeps text.size() - count from wrapping when n is larger than the text.
  const std::size_t count = std::min(static_cast<std::size_t>(n), text.size());
  return Text(text.substr(text.size() - count));
}

Text TextMiddle(std::string_view text, int start, int n) {
  if (n <= 0) return {};
  // start is 1-based and values below 1 mean the first byte: "abcdef" with start 3 and n 2 gives
  // "cd".
  const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
  if (from >= text.size()) return {};
  return Text(text.substr(from, static_cast<std::size_t>(n)));
}

int TextLength(std::string_view text) { return static_cast<int>(text.size()); }

Text MakeSpaces(int n) { return n <= 0 ? Text() : Text(static_cast<std::size_t>(n), ' '); }

Text UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Text result;
  result.reserve(text.size() * 3);
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    const bool keep = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    if (keep) {
      result.push_back(c);
    } else {
      result.push_back('%');
      // For example, byte 0xA1 becomes "%A1" and a space becomes "%20".
      result.push_back(kHex[b >> 4]);
      result.push_back(kHex[b & 0x0F]);
    }
  }
  return result;
}

}  // namespace korvane
