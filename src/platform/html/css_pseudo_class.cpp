#include "platform/html/css_pseudo_class.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace korvane::css {
namespace {

using Kind = PseudoClass::Kind;

// "an+b" as written inside :nth-child(...), blanks removed.
bool ParseNth(const std::string& written, int* a, int* b) {
  const std::string s = AsciiLower(written);
  if (s == "odd") return *a = 2, *b = 1, true;
  if (s == "even") return *a = 2, *b = 0, true;
  char* end = nullptr;
  const std::size_t n = s.find('n');
  if (n == std::string::npos) {
    *a = 0;
    *b = static_cast<int>(std::strtol(s.c_str(), &end, 10));
    return !s.empty() && *end == '\0';
  }
  const std::string head = s.substr(0, n), tail = s.substr(n + 1);
  if (head.empty() || head == "+") {
    *a = 1;
  } else if (head == "-") {
    *a = -1;
  } else {
    *a = static_cast<int>(std::strtol(head.c_str(), &end, 10));
    if (*end != '\0') return false;
  }
  if (tail.empty()) return *b = 0, true;
  if ((tail[0] != '+' && tail[0] != '-') || tail.size() < 2 || !std::isdigit(static_cast<unsigned char>(tail[1])))
    return false;
  *b = static_cast<int>(std::strtol(tail.c_str(), &end, 10));
  return *end == '\0';
}

// The written form of the tokens of an an+b argument.
bool NthText(const std::vector<Token>& t, std::size_t begin, std::size_t end, std::string* out) {
  for (std::size_t i = begin; i < end; ++i) {
    const Token& token = t[i];
    switch (token.type) {
      case TokenType::Whitespace: break;
      case TokenType::Ident:
      case TokenType::Delim: *out += token.value; break;
      case TokenType::Number:
        // "n+1" is an ident and a signed number; "n + 1" has the sign apart.
        if (token.number >= 0 && !out->empty() && out->back() != '+' && out->back() != '-') *out += '+';
        *out += std::to_string(static_cast<long>(token.number));
        break;
      case TokenType::Dimension: *out += std::to_string(static_cast<long>(token.number)) + token.value; break;
      default: return false;
    }
  }
  return true;
}

PseudoClass Nth(Kind kind, int a, int b) {
  PseudoClass p;
  p.kind = kind;
  p.a = a;
  p.b = b;
  return p;
}

// States of a live browser window; on a page read for its text none holds.
constexpr std::array<std::string_view, 14> kNeverStates{
    "hover", "active", "focus", "focus-within", "focus-visible", "visited", "target", "checked",
    "disabled", "enabled", "indeterminate", "default", "lang", "dir"};

}  // namespace

std::optional<PseudoClass> ParsePseudoClass(const std::vector<Token>& t, std::size_t& i, std::size_t end,
                                            std::uint32_t* specificity) {
  ++i;  // the colon
  if (i >= end || t[i].type == TokenType::Colon) return std::nullopt;  // ::pseudo-element
  const Token& name = t[i];
  *specificity += 1u << 8;
  if (name.type == TokenType::Ident) {
    ++i;
    const std::string n = AsciiLower(name.value);
    if (n == "first-child") return Nth(Kind::NthChild, 0, 1);
    if (n == "last-child") return Nth(Kind::NthLastChild, 0, 1);
    if (n == "first-of-type") return Nth(Kind::NthOfType, 0, 1);
    if (n == "last-of-type") return Nth(Kind::NthLastOfType, 0, 1);
    if (n == "root") return Nth(Kind::Root, 0, 0);
    if (n == "empty") return Nth(Kind::Empty, 0, 0);
    if (n == "link" || n == "any-link") return Nth(Kind::Link, 0, 0);
    for (std::string_view state : kNeverStates) {
      if (n == state) return Nth(Kind::Never, 0, 0);
    }
    return std::nullopt;  // before, after, first-line, first-letter and the unknown
  }
  if (name.type != TokenType::Function) return std::nullopt;
  // The argument runs to the matching parenthesis.
  const std::size_t open = ++i;
  int depth = 1;
  for (; i < end && depth > 0; ++i) {
    if (t[i].type == TokenType::Function || t[i].type == TokenType::OpenParen) ++depth;
    if (t[i].type == TokenType::CloseParen) --depth;
  }
  if (depth != 0) return std::nullopt;
  const std::size_t close = i - 1;
  const std::string n = AsciiLower(name.value);
  if (n == "not") {
    PseudoClass p = Nth(Kind::Not, 0, 0);
    *specificity -= 1u << 8;  // :not counts as its most specific argument
    std::uint32_t most = 0;
    std::size_t start = open;
    for (std::size_t k = open; k <= close; ++k) {
      if (k < close && t[k].type != TokenType::Comma) continue;
      std::uint32_t own = 0;
      Compound& c = p.not_.emplace_back();
      if (!ParseLoneCompound(t, start, k, &c, &own)) return std::nullopt;
      most = std::max(most, own);
      start = k + 1;
    }
    *specificity += most;
    return p;
  }
  const Kind kinds[] = {Kind::NthChild, Kind::NthLastChild, Kind::NthOfType, Kind::NthLastOfType};
  const std::string_view names[] = {"nth-child", "nth-last-child", "nth-of-type", "nth-last-of-type"};
  for (int k = 0; k < 4; ++k) {
    if (n != names[k]) continue;
    std::string written;
    int a = 0, b = 0;
    if (!NthText(t, open, close, &written) || !ParseNth(written, &a, &b)) return std::nullopt;
    return Nth(kinds[k], a, b);
  }
  if (n == "lang" || n == "dir") return Nth(Kind::Never, 0, 0);
  return std::nullopt;
}

}  // namespace korvane::css
