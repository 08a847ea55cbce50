// Searching, cutting between markers, splitting and replacing GBK text.

#include <algorithm>

#include "platform/text/gbk_chars.h"
#include "platform/text/text.h"

namespace korvane {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// 0-based position of the first match at a character boundary at or after
// `from` (itself a boundary), or kNone. `sought` is non-empty.
std::size_t FindAtBoundary(std::string_view text, std::string_view sought, std::size_t from) {
  std::size_t boundary = from;  // always a character boundary
  std::size_t candidate = text.find(sought, from);
  while (candidate != kNone) {
    while (boundary < candidate) boundary += gbk::CharLength(text, boundary);
    if (boundary == candidate) return candidate;
    // The candidate began on a trail byte; look again from the next character.
    candidate = text.find(sought, boundary);
  }
  return kNone;
}

}  // namespace

int FindText(std::string_view text, std::string_view sought, int start, bool ignoreCase) {
  if (text.empty()) return -1;
  if (start < 1) start = 1;
  if (static_cast<std::size_t>(start) > text.size()) return -1;
  if (sought.empty()) return start;
  const std::size_t from = gbk::BoundaryAtOrAfter(text, static_cast<std::size_t>(start - 1));
  std::size_t found;
  if (ignoreCase) {
    // Folding keeps every byte in place, so positions carry over unchanged.
    const Text foldedText = gbk::FoldCase(text, false);
    const Text foldedSought = gbk::FoldCase(sought, false);
    found = FindAtBoundary(foldedText, foldedSought, from);
  } else {
    found = FindAtBoundary(text, sought, from);
  }
  return found == kNone ? -1 : static_cast<int>(found + 1);
}

int FindTextReverse(std::string_view text, std::string_view sought, bool ignoreCase) {
  if (text.empty()) return -1;
  if (sought.empty()) {
    std::size_t lastChar = 0;
    for (std::size_t i = 0; i < text.size(); i += gbk::CharLength(text, i)) lastChar = i;
    return static_cast<int>(lastChar + 1);
  }
  Text foldedText, foldedSought;
  if (ignoreCase) {
    foldedText = gbk::FoldCase(text, false);
    foldedSought = gbk::FoldCase(sought, false);
    text = foldedText;
    sought = foldedSought;
  }
  std::size_t last = kNone;
  std::size_t from = 0;
  for (;;) {
    const std::size_t found = FindAtBoundary(text, sought, from);
    if (found == kNone) break;
    last = found;
    from = found + gbk::CharLength(text, found);
  }
  return last == kNone ? -1 : static_cast<int>(last + 1);
}

Text TextBetween(std::string_view text, std::string_view left, std::string_view right) {
  const int leftAt = FindText(text, left, 1, true);
  if (leftAt < 0) return {};
  const std::size_t pieceStart = static_cast<std::size_t>(leftAt - 1) + left.size();
  if (pieceStart >= text.size()) return {};  // nothing after left: right cannot follow
  const int rightAt = FindText(text, right, static_cast<int>(pieceStart + 1), true);
  if (rightAt < 0) return {};
  return Text(text.substr(pieceStart, static_cast<std::size_t>(rightAt - 1) - pieceStart));
}

std::vector<Text> SplitText(std::string_view text, std::string_view separator) {
  std::vector<Text> pieces;
  if (text.empty()) return pieces;
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  std::size_t pieceStart = 0;
  while (pieceStart < text.size()) {
    const std::size_t found = FindAtBoundary(text, separator, pieceStart);
    if (found == kNone) {
      pieces.emplace_back(text.substr(pieceStart));
      return pieces;
    }
    pieces.emplace_back(text.substr(pieceStart, found - pieceStart));
    pieceStart = found + separator.size();
  }
  // The text ended with a separator: the empty piece after it does not count.
  return pieces;
}

std::vector<Text> SplitLines(std::string_view text) {
  std::vector<Text> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

Text ReplaceSubText(std::string_view text, std::string_view sought, std::string_view replacement) {
  if (sought.empty() || text.empty()) return Text(text);
  Text result;
  result.reserve(text.size());
  std::size_t from = 0;
  for (;;) {
    const std::size_t found = FindAtBoundary(text, sought, from);
    if (found == kNone) break;
    result.append(text.substr(from, found - from));
    result.append(replacement);
    from = found + sought.size();
    // A sought text that ends in a lone lead byte can leave `from` inside a
    // character; carry on from the next boundary so that no match starts there.
    const std::size_t next = gbk::BoundaryAtOrAfter(text, from);
    result.append(text.substr(from, next - from));
    from = next;
  }
  result.append(text.substr(std::min(from, text.size())));
  return result;
}

Text ReplaceTextRange(std::string_view text, int start, int length, std::string_view replacement) {
  const std::size_t size = text.size();
  std::size_t at = start < 1 ? 0 : std::min(static_cast<std::size_t>(start - 1), size);
  std::size_t count = length < 0 ? 0 : std::min(static_cast<std::size_t>(length), size - at);
  Text result;
  result.reserve(size - count + replacement.size());
  result.append(text.substr(0, at));
  result.append(replacement);
  result.append(text.substr(at + count));
  return result;
}

}  // namespace korvane
