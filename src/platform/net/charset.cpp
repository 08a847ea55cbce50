/*
 * Finds the charset a page is in and turns its body into the program's Text. PageBodyText calls
 * PageCharset, which prefers a UTF-8 mark at the start, then DeclaredCharset, which tries
 * HeaderCharset and then the <meta> tags in the first 64 KiB. Every search runs on a lower-cased
 * copy, so the names it returns are lower case, and every body is cut at its first zero byte
 * first.
 */
#include "platform/net/charset.h"

#include <cctype>

namespace korvane::net {

namespace {

// Pages state their character set near the top; a late <meta> in a huge page
// is not worth scanning for.
constexpr std::size_t kMetaScanBytes = 64u << 10;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A Text ends at its first zero byte.
std::string_view TextPart(const ByteSet& body) {
  const std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
  // With no zero byte, find gives npos and the whole body is kept.
  return bytes.substr(0, bytes.find('\0'));
}

// The value after "charset" (blanks, "=", quotes allowed before it) in `text`.
Text CharsetParameter(std::string_view lowered) {
  // A match counts only when blanks and then "=" follow it and at least one name character comes
  // after; otherwise the search goes on after it. So `charset="utf-8"` gives "utf-8", and a bare
  // "charset" gives nothing.
  auto at = lowered.find("charset");
  while (at != std::string_view::npos) {
    std::size_t i = at + 7;
    while (i < lowered.size() && (lowered[i] == ' ' || lowered[i] == '\t')) ++i;
    if (i < lowered.size() && lowered[i] == '=') {
      ++i;
      while (i < lowered.size() && (lowered[i] == ' ' || lowered[i] == '"' || lowered[i] == '\'')) ++i;
      std::size_t start = i;
      while (i < lowered.size() && (std::isalnum(static_cast<unsigned char>(lowered[i])) ||
                                    lowered[i] == '-' || lowered[i] == '_' || lowered[i] == '.' ||
                                    lowered[i] == ':')) {
        ++i;
      }
      if (i > start) return Text(lowered.substr(start, i - start));
    }
    at = lowered.find("charset", at + 7);
  }
  return {};
}

}  // namespace

bool IsUtf8Name(std::string_view charset) { return charset == "utf-8" || charset == "utf8"; }

Text HeaderCharset(std::string_view rawHeaders) {
  Text fromHeader;
  for (const Text& line : SplitText(ToLowerCase(rawHeaders), "\r\n")) {
    // Each Content-Type line overwrites the result, so the last one wins, even one without a
    // charset, which leaves it empty.
    if (line.rfind("content-type:", 0) == 0) fromHeader = CharsetParameter(line);
  }
  return fromHeader;
}

Text DeclaredCharset(std::string_view rawHeaders, std::string_view body) {
  Text fromHeader = HeaderCharset(rawHeaders);
  if (!fromHeader.empty()) return fromHeader;

  Text top = ToLowerCase(body.substr(0, kMetaScanBytes));
  std::size_t at = top.find("<meta");
  while (at != Text::npos) {
    std::size_t end = top.find('>', at);
    // Only the tag itself, up to its '>', is searched, so a charset named outside every meta tag
    // is not taken.
    Text found = CharsetParameter(std::string_view(top).substr(at, end == Text::npos ? Text::npos : end - at));
    if (!found.empty()) return found;
    at = top.find("<meta", at + 5);
  }
  return {};
}

Text PageCharset(std::string_view rawHeaders, const ByteSet& body) {
  const std::string_view text = TextPart(body);
  // The mark wins over the header and any meta tag.
  if (text.substr(0, kUtf8Mark.size()) == kUtf8Mark) return "utf-8";
  return DeclaredCharset(rawHeaders, text);
}

Text PageBodyText(std::string_view rawHeaders, const ByteSet& body, std::string_view assumedCharset) {
  std::string_view text = TextPart(body);
  const Text declared = PageCharset(rawHeaders, body);
  // The assumed charset counts only when the page declares none; a name other than utf-8 or utf8
  // returns the bytes unconverted.
  if (!IsUtf8Name(declared.empty() ? assumedCharset : std::string_view(declared))) return Text(text);
  // The mark is dropped so it does not reach the converted text.
  if (text.substr(0, kUtf8Mark.size()) == kUtf8Mark) text.remove_prefix(kUtf8Mark.size());
  return Utf8ToGbk(text);
}

}  // namespace korvane::net
