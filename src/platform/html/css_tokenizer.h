#pragma once
// CSS source into tokens, after CSS Syntax Level 3: comments dropped, escapes
// resolved, url() kept whole. The stylesheet and selector parsers read these.

#include <string>
#include <string_view>
#include <vector>

namespace korvane::css {

enum class TokenType : unsigned char {
  Ident, Function, AtKeyword, Hash, String, BadString, Url, BadUrl, Delim, Number,
  Percentage, Dimension, Whitespace, Cdo, Cdc, Colon, Semicolon, Comma,
  OpenSquare, CloseSquare, OpenParen, CloseParen, OpenCurly, CloseCurly
};

struct Token {
  TokenType type;
  // Ident, Function (without "("), AtKeyword and Hash (without the sign),
  // String and Url (unquoted), Dimension (its unit), Delim (the character).
  std::string value;
  double number = 0;  // Number, Percentage, Dimension
};

std::vector<Token> Tokenize(std::string_view source);

// ASCII letters folded, for keywords, property names and units.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
std::string AsciiLower(std::string_view s);

}  // namespace korvane::css
