#pragma once
// Text: the program's strings, GBK bytes (code page 936).
//
// Positions are 1-based byte offsets and lengths are byte counts; a double-byte
// character counts 2. An absent text and the empty text are the same.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

using Text = std::string;
using ByteSet = std::vector<std::uint8_t>;

// True when `b` can start a double-byte GBK character (0x81..0xFE).
constexpr bool IsGbkLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Searching. A match never starts on the second byte of a double-byte
// character. `start` is 1-based; -1 means "not found". An empty `sought` is
// found at `start` in any non-empty text (and never in an empty one).
int FindText(std::string_view text, std::string_view sought, int start = 1,
             bool ignoreCase = false);
// Like FindText, the last match instead of the first (used by the sorter); an
// empty `sought` is found at the last character of a non-empty text.
int FindTextReverse(std::string_view text, std::string_view sought, bool ignoreCase = false);

// The part after the first `left` and before the next `right`, both found
// without regard to ASCII letter case; empty when either is missing.
Text TextBetween(std::string_view text, std::string_view left, std::string_view right);

// Pieces in order; empty pieces between separators and before the first
// count, an empty piece after a final separator does not; an empty text gives
// no piece. An empty separator splits nowhere: the whole text is one piece.
std::vector<Text> SplitText(std::string_view text, std::string_view separator);

// The lines of a text file or header block: pieces at each LF, a CR before
// the LF dropped; like SplitText, no empty line after a final LF. An LF byte
// is never part of a GBK or UTF-8 character, so any text of either splits.
std::vector<Text> SplitLines(std::string_view text);

// Every occurrence, left to right, without overlap, letter case counting.
// An empty `sought` changes nothing.
Text ReplaceSubText(std::string_view text, std::string_view sought, std::string_view replacement);
// Replace `length` bytes from 1-based `start` with `replacement`.
Text ReplaceTextRange(std::string_view text, int start, int length, std::string_view replacement);

// Blanks are ASCII 0x20 and the full-width blank GBK A1 A1, nothing else.
Text TrimSpaces(std::string_view text);
Text TrimLeadingSpaces(std::string_view text);
Text TrimTrailingSpaces(std::string_view text);
Text RemoveAllSpaces(std::string_view text);

// Byte-counted cuts; they may cut a double-byte character in two.
Text TextLeft(std::string_view text, int n);
Text TextRight(std::string_view text, int n);
Text TextMiddle(std::string_view text, int start, int n);  // 1-based start
int TextLength(std::string_view text);
Text MakeSpaces(int n);

// ASCII letters only; double-byte characters are left alone.
Text ToUpperCase(std::string_view text);
Text ToLowerCase(std::string_view text);

// Text forms: decimal for integers; up to 13 significant digits for doubles
// without a trailing fraction for whole values; "真"/"假" for Logicals; the
// bytes up to the first zero byte for a ByteSet.
Text ToText(int value);
Text ToText(long long value);
Text ToText(double value);
Text LogicalToText(bool value);
Text ToText(const ByteSet& bytes);
ByteSet ToByteSet(std::string_view text);

// The leading number of a text after full-width digits, signs, point and
// blanks are folded to ASCII; leading blanks are skipped; 0 when there is none.
double ToNumber(std::string_view text);
int ToInteger(std::string_view text);  // ToNumber truncated toward zero

// The date-time a text names, as days since 1899-12-30 with the time of day
// as the fraction (counted away from day 0 before it: 1899-12-29 06:00 is
// -1.25). Reads "Y-M-D", "Y/M/D" or "Y年M月D日", each optionally followed by
// "H:M" or "H:M:S", or a time alone (on day 0); blanks around are ignored.
// Anything else, the empty text included, is 100-01-01 00:00:00.
inline constexpr double kUnreadableDateTime = -657434;
double ToDateTime(std::string_view text);

// The random generator of the program: seeded once from the tick count (or by
// a test), both ends included, negative bounds count as 0; bounds given the
// wrong way round are swapped, so the result always lies between the two.
void SeedRandom(std::uint64_t seed);
void SeedRandomFromTickCount();
int RandomInRange(int low, int high);

// The HTTP library's URL encoding: ASCII letters and digits kept, every other
// byte as %XX with upper-case hex.
Text UrlEncode(std::string_view text);

// Code-page conversion at the edges, code page 936 (the byte 0x80 is the euro
// sign). A character GBK lacks becomes one "?"; invalid input becomes "?" as
// well (GBK->UTF-8: U+FFFD is not used), one for each malformed byte or
// unassigned pair, and one for a sequence cut off at the end.
Text Utf8ToGbk(std::string_view utf8);
// Length of the well-formed UTF-8 sequence at `p` (`available` bytes there),
// 0 when it is malformed (overlong forms, surrogates and values above
// U+10FFFF included).
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t available);
std::string GbkToUtf8(std::string_view gbk);
// Another charset of a page or stylesheet (an iconv name such as
// "iso-8859-1" or "big5") to UTF-8, "?" for what cannot be converted; false
// when this system knows no such charset.
bool CharsetToUtf8(std::string_view bytes, const std::string& charset, std::string* utf8);

}  // namespace korvane
