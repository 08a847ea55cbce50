#include "platform/html/css_pseudo_class.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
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

// A number of an an+b, whole; what an int cannot hold is clamped, as
// browsers clamp it.
long Whole(double number) {
  return static_cast<long>(std::clamp(number, double{INT_MIN}, double{INT_MAX}));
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
        *out += std::to_string(Whole(token.number));
        break;
      case TokenType::Dimension: *out += std::to_string(Whole(token.number)) + token.value; break;
      default: return false;
    }
  }
  return true;
}

Pseudo Class(Kind kind, int a = 0, int b = 0) {
  Pseudo p;
  p.is = Pseudo::Is::Class;
  p.pseudoClass.kind = kind;
  p.pseudoClass.a = a;
  p.pseudoClass.b = b;
  return p;
}

Pseudo Is(Pseudo::Is is) {
  Pseudo p;
  p.is = is;
  return p;
}

// States of a live browser window; on a page read for its text none holds.
constexpr std::array<std::string_view, 14> kNeverStates{
    "hover", "active", "focus", "focus-within", "focus-visible", "visited", "target", "checked",
    "disabled", "enabled", "indeterminate", "default", "lang", "dir"};

// With two colons; the first four take one as well, as CSS 2 wrote them.
constexpr std::array<std::string_view, 4> kLegacyPseudoElements{"before", "after", "first-line", "first-letter"};
constexpr std::array<std::string_view, 7> kPseudoElements{
    "marker", "selection", "placeholder", "backdrop", "file-selector-button", "cue", "target-text"};

bool In(std::string_view name, const auto& list) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

Pseudo ParsePseudo(const std::vector<Token>& t, const Brackets& brackets, std::size_t& i, std::size_t end) {
  ++i;  // the colon
  if (i < end && t[i].type == TokenType::Colon) {
    ++i;
    if (i >= end || t[i].type != TokenType::Ident) return Is(Pseudo::Is::Invalid);
    const std::string n = AsciiLower(t[i++].value);
    return Is(In(n, kLegacyPseudoElements) || In(n, kPseudoElements) ? Pseudo::Is::Element : Pseudo::Is::Invalid);
  }
  if (i >= end) return Is(Pseudo::Is::Invalid);
  const Token& name = t[i];
  if (name.type == TokenType::Ident) {
    ++i;
    const std::string n = AsciiLower(name.value);
    if (n == "first-child") return Class(Kind::NthChild, 0, 1);
    if (n == "last-child") return Class(Kind::NthLastChild, 0, 1);
    if (n == "first-of-type") return Class(Kind::NthOfType, 0, 1);
    if (n == "last-of-type") return Class(Kind::NthLastOfType, 0, 1);
    if (n == "root") return Class(Kind::Root);
    if (n == "empty") return Class(Kind::Empty);
    if (n == "link" || n == "any-link") return Class(Kind::Link);
    if (In(n, kNeverStates)) return Class(Kind::Never);
    if (In(n, kLegacyPseudoElements)) return Is(Pseudo::Is::Element);
    return Is(Pseudo::Is::Invalid);
  }
  if (name.type != TokenType::Function) return Is(Pseudo::Is::Invalid);
  const std::size_t open = i + 1;
  const std::size_t close = brackets.Close(i);
  if (close >= end || t[close].type != TokenType::CloseParen) return Is(Pseudo::Is::Invalid);
  const std::string n = AsciiLower(name.value);
  if (n == "not") {
    i = open;
    Pseudo p = Is(Pseudo::Is::Not);
    p.close = close;
    return p;
  }
  i = close + 1;
  const Kind kinds[] = {Kind::NthChild, Kind::NthLastChild, Kind::NthOfType, Kind::NthLastOfType};
  const std::string_view names[] = {"nth-child", "nth-last-child", "nth-of-type", "nth-last-of-type"};
  for (int k = 0; k < 4; ++k) {
    if (n != names[k]) continue;
    std::string written;
    int a = 0, b = 0;
    if (!NthText(t, open, close, &written) || !ParseNth(written, &a, &b)) return Is(Pseudo::Is::Invalid);
    return Class(kinds[k], a, b);
  }
  if (n == "lang" || n == "dir") return Class(Kind::Never);
  return Is(Pseudo::Is::Invalid);
}

}  // namespace korvane::css
