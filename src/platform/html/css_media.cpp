#include "platform/html/css_media.h"

#include <string>

namespace korvane::css {
namespace {

constexpr double kWidth = 1024, kHeight = 768, kFontSize = 16;

// A length in CSS pixels; negative when it is not one.
double LengthPx(const Token& t) {
  if (t.type == TokenType::Number && t.number == 0) return 0;
  if (t.type != TokenType::Dimension) return -1;
  const std::string unit = AsciiLower(t.value);
  if (unit == "px") return t.number;
  if (unit == "em" || unit == "rem") return t.number * kFontSize;
  if (unit == "pt") return t.number * 96 / 72;
  if (unit == "pc") return t.number * 16;
  if (unit == "in") return t.number * 96;
  if (unit == "cm") return t.number * 96 / 2.54;
  if (unit == "mm") return t.number * 96 / 25.4;
  return -1;
}

bool Compare(const std::string& prefix, double actual, double wanted) {
  if (prefix == "min-") return actual >= wanted;
  if (prefix == "max-") return actual <= wanted;
  return actual == wanted;
}

// "(name)" or "(name: value)", tokens between the parentheses.
bool FeatureMatches(const std::vector<Token>& t, std::size_t begin, std::size_t end) {
  std::vector<const Token*> parts;
  for (std::size_t i = begin; i < end; ++i) {
    if (t[i].type != TokenType::Whitespace) parts.push_back(&t[i]);
  }
  if (parts.empty() || parts[0]->type != TokenType::Ident) return false;
  std::string name = AsciiLower(parts[0]->value), prefix;
  if (name.starts_with("min-") || name.starts_with("max-")) {
    prefix = name.substr(0, 4);
    name = name.substr(4);
  }
  if (parts.size() == 1) {
    return prefix.empty() && (name == "width" || name == "height" || name == "device-width" ||
                              name == "device-height" || name == "color" || name == "orientation");
  }
  if (parts.size() != 3 || parts[1]->type != TokenType::Colon) return false;
  const Token& value = *parts[2];
  if (name == "width" || name == "device-width") return LengthPx(value) >= 0 && Compare(prefix, kWidth, LengthPx(value));
  if (name == "height" || name == "device-height")
    return LengthPx(value) >= 0 && Compare(prefix, kHeight, LengthPx(value));
  if (name == "orientation") return prefix.empty() && value.type == TokenType::Ident && EqualsIgnoringCase(value.value, "landscape");
  if (name == "color") return value.type == TokenType::Number && Compare(prefix, 8, value.number);
  if (name == "monochrome") return value.type == TokenType::Number && Compare(prefix, 0, value.number);
  return false;  // a feature this medium does not know
}

// One query: [not|only] type [and (feature)]... or (feature) [and (feature)]...
bool QueryMatches(const std::vector<Token>& t, std::size_t begin, std::size_t end) {
  bool negate = false, matches = true, expectType = true, any = false;
  for (std::size_t i = begin; i < end; ++i) {
    const Token& token = t[i];
    if (token.type == TokenType::Whitespace) continue;
    any = true;
    if (token.type == TokenType::Ident) {
      const std::string word = AsciiLower(token.value);
      if (word == "and") continue;
      if (expectType && word == "not") {
        negate = true;
      } else if (expectType && word == "only") {
      } else if (expectType) {
        matches = matches && (word == "all" || word == "screen");
        expectType = false;
      } else {
        return false;  // not a query
      }
      continue;
    }
    if (token.type == TokenType::OpenParen) {
      std::size_t close = i + 1;
      int depth = 1;
      for (; close < end; ++close) {
        if (t[close].type == TokenType::OpenParen || t[close].type == TokenType::Function) ++depth;
        if (t[close].type == TokenType::CloseParen && --depth == 0) break;
      }
      if (close >= end) return false;
      matches = matches && FeatureMatches(t, i + 1, close);
      expectType = false;
      i = close;
      continue;
    }
    return false;  // not a query: it matches nothing
  }
  if (!any) return false;
  return negate ? !matches : matches;
}

}  // namespace

bool MediaMatches(const std::vector<Token>& t, std::size_t begin, std::size_t end) {
  bool empty = true;
  for (std::size_t i = begin; i < end && empty; ++i) empty = t[i].type == TokenType::Whitespace;
  if (empty) return true;
  std::size_t start = begin;
  for (std::size_t i = begin; i <= end; ++i) {
    if (i < end && t[i].type != TokenType::Comma) continue;
    if (QueryMatches(t, start, i)) return true;
    start = i + 1;
  }
  return false;
}

bool MediaMatches(std::string_view mediaAttribute) {
  const std::vector<Token> tokens = Tokenize(mediaAttribute);
  return MediaMatches(tokens, 0, tokens.size());
}

}  // namespace korvane::css
