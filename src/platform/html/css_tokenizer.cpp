/*
 * Turns CSS source text into a flat vector of tokens in one forward pass over a byte view. Run
 * skips comments and calls Next, which looks at the byte under the cursor and hands off to a
 * consumer for strings, numbers, names, url() or single punctuation; each consumer moves the
 * shared cursor past what it read. At returns 0 past the end, so lookahead never reads outside the
 * view, and escapes are decoded to UTF-8 while names, strings and urls are built.
 */
#include "platform/html/css_tokenizer.h"

#include <cstdlib>

namespace korvane::css {
namespace {

// Setting bit 0x20 folds ASCII upper case onto lower case; any byte from 0x80 up counts as a name
// start, so UTF-8 text is read as part of a name.
bool IsNameStart(unsigned char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c >= 0x80; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsName(unsigned char c) { return IsNameStart(c) || IsDigit(c) || c == '-'; }
bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsHex(unsigned char c) { return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
unsigned HexValue(unsigned char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// One to four bytes by range; for example 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view s) : s_(s) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    while (pos_ < s_.size()) {
      // An unclosed comment runs to the end of the source and ends tokenizing.
      if (At(0) == '/' && At(1) == '*') {
        const std::size_t end = s_.find("*/", pos_ + 2);
        pos_ = end == std::string_view::npos ? s_.size() : end + 2;
        continue;
      }
      tokens.push_back(Next());
    }
    return tokens;
  }

 private:
  unsigned char At(std::size_t ahead) const {
    return pos_ + ahead < s_.size() ? static_cast<unsigned char>(s_[pos_ + ahead]) : 0;
  }
  bool ValidEscape(std::size_t ahead) const { return At(ahead) == '\\' && At(ahead + 1) != '\n' && pos_ + ahead + 1 < s_.size(); }
  bool StartsIdent(std::size_t a) const {
    // A leading hyphen starts an identifier when a name start, a second hyphen or a valid escape
    // follows it.
    if (At(a) == '-') return IsNameStart(At(a + 1)) || At(a + 1) == '-' || ValidEscape(a + 1);
    return IsNameStart(At(a)) || ValidEscape(a);
  }
  bool StartsNumber() const {
    std::size_t a = (At(0) == '+' || At(0) == '-') ? 1 : 0;
    if (IsDigit(At(a))) return true;
    return At(a) == '.' && IsDigit(At(a + 1));
  }

  // After the backslash.
  void ConsumeEscape(std::string& out) {
    if (pos_ >= s_.size()) {
      AppendUtf8(out, 0xFFFD);
      return;
    }
    if (IsHex(At(0))) {
      unsigned long code = 0;
      // At most six hex digits are read, and one whitespace byte after them is swallowed as the
      // terminator; zero, surrogates and values past 0x10FFFF become U+FFFD.
      for (int n = 0; n < 6 && IsHex(At(0)); ++n, ++pos_) code = code * 16 + HexValue(At(0));
      if (IsSpace(At(0))) ++pos_;
      AppendUtf8(out, code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ? 0xFFFD : code);
      return;
    }
    // Any other escaped byte stands for itself, so an escaped quote or colon is kept as text.
    out += s_[pos_++];
  }

  std::string ConsumeName() {
    std::string name;
    while (pos_ < s_.size()) {
      if (IsName(At(0))) {
        name += s_[pos_++];
      } else if (ValidEscape(0)) {
        ++pos_;
        ConsumeEscape(name);
      } else {
        break;
      }
    }
    return name;
  }

  Token ConsumeString(char quote) {
    Token t{TokenType::String, {}};
    while (pos_ < s_.size()) {
      const char c = s_[pos_++];
      if (c == quote) return t;
      // A raw line feed ends the string as BadString and is left unread for the next token; a
      // backslash before a line feed joins the lines, and the end of the source closes the string
      // as it is.
      if (c == '\n') {
        --pos_;
        t.type = TokenType::BadString;
        return t;
      }
      if (c == '\\') {
        if (At(0) == '\n') {
          ++pos_;
        } else {
          ConsumeEscape(t.value);
        }
        continue;
      }
      t.value += c;
    }
    return t;
  }

  Token ConsumeUrl() {
    Token t{TokenType::Url, {}};
    while (IsSpace(At(0))) ++pos_;
    while (pos_ < s_.size()) {
      const unsigned char c = At(0);
      if (c == ')') {
        ++pos_;
        return t;
      }
      if (IsSpace(c)) {
        while (IsSpace(At(0))) ++pos_;
        // Whitespace is allowed only just before the closing parenthesis or the end; anything else
        // after it makes the url bad.
        if (At(0) == ')' || pos_ >= s_.size()) continue;
      } else if (c == '"' || c == '\'' || c == '(') {
      } else if (ValidEscape(0)) {
        ++pos_;
        ConsumeEscape(t.value);
        continue;
      } else if (c != '\\') {
        t.value += s_[pos_++];
        continue;
      }
      // A broken url: skip to its end.
      while (pos_ < s_.size() && At(0) != ')') pos_ += ValidEscape(0) ? 2 : 1;
      if (pos_ < s_.size()) ++pos_;
      return Token{TokenType::BadUrl, {}};
    }
    return t;
  }

  Token ConsumeNumeric() {
    const std::size_t start = pos_;
    if (At(0) == '+' || At(0) == '-') ++pos_;
    while (IsDigit(At(0))) ++pos_;
    if (At(0) == '.' && IsDigit(At(1))) {
      pos_ += 1;
      while (IsDigit(At(0))) ++pos_;
    }
    if ((At(0) | 0x20) == 'e' && (IsDigit(At(1)) || ((At(1) == '+' || At(1) == '-') && IsDigit(At(2))))) {
      pos_ += 2;
      while (IsDigit(At(0))) ++pos_;
    }
    // Only the bytes of the number itself reach strtod; an identifier right after it becomes the
    // unit, so "1.5em" is a Dimension with number 1.5 and value "em".
    Token t{TokenType::Number, {}, std::strtod(std::string(s_.substr(start, pos_ - start)).c_str(), nullptr)};
    if (StartsIdent(0)) {
      t.type = TokenType::Dimension;
      t.value = ConsumeName();
    } else if (At(0) == '%') {
      ++pos_;
      t.type = TokenType::Percentage;
    }
    return t;
  }

  Token ConsumeIdentLike() {
    std::string name = ConsumeName();
    if (At(0) == '(') {
      ++pos_;
      if (EqualsIgnoringCase(name, "url")) {
        std::size_t a = 0;
        while (IsSpace(At(a))) ++a;
        // The blanks are only looked at, not consumed: with a quote after them the result stays a
        // Function and the string becomes its own token, otherwise the whole url is read as one
        // Url token.
        if (At(a) != '"' && At(a) != '\'') return ConsumeUrl();
      }
      return Token{TokenType::Function, std::move(name)};
    }
    return Token{TokenType::Ident, std::move(name)};
  }

  Token Next() {
    const unsigned char c = At(0);
    if (IsSpace(c)) {
      while (IsSpace(At(0))) ++pos_;
      return Token{TokenType::Whitespace, {}};
    }
    if (c == '"' || c == '\'') {
      ++pos_;
      return ConsumeString(static_cast<char>(c));
    }
    // Numbers are tested before identifiers so "-1" is a number while "-a" is an identifier.
    if (IsDigit(c) || ((c == '+' || c == '-' || c == '.') && StartsNumber())) return ConsumeNumeric();
    if (StartsIdent(0)) return ConsumeIdentLike();
    if (c == '#' && (IsName(At(1)) || ValidEscape(1))) {
      ++pos_;
      return Token{TokenType::Hash, ConsumeName()};
    }
    if (c == '@' && StartsIdent(1)) {
      ++pos_;
      return Token{TokenType::AtKeyword, ConsumeName()};
    }
    if (c == '<' && s_.substr(pos_, 4) == "<!--") {
      pos_ += 4;
      return Token{TokenType::Cdo, {}};
    }
    if (c == '-' && s_.substr(pos_, 3) == "-->") {
      pos_ += 3;
      return Token{TokenType::Cdc, {}};
    }
    // Any other byte, a lone backslash or the "!" of !important among them, becomes a single
    // Delim.
    ++pos_;
    switch (c) {
      case ':': return Token{TokenType::Colon, {}};
      case ';': return Token{TokenType::Semicolon, {}};
      case ',': return Token{TokenType::Comma, {}};
      case '[': return Token{TokenType::OpenSquare, {}};
      case ']': return Token{TokenType::CloseSquare, {}};
      case '(': return Token{TokenType::OpenParen, {}};
      case ')': return Token{TokenType::CloseParen, {}};
      case '{': return Token{TokenType::OpenCurly, {}};
      case '}': return Token{TokenType::CloseCurly, {}};
      default: return Token{TokenType::Delim, std::string(1, static_cast<char>(c))};
    }
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view source) { return Tokenizer(source).Run(); }

}  // namespace korvane::css
