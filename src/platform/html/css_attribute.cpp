#include "platform/html/css_attribute.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace korvane::css {
namespace {

bool EqualText(std::string_view a, std::string_view b, bool ignoreCase) {
  return ignoreCase ? EqualsIgnoringCase(a, b) : a == b;
}

}  // namespace

bool ParseAttributeTest(const std::vector<Token>& t, std::size_t& i, std::size_t end, AttributeTest* test) {
  auto is = [&](TokenType type) { return i < end && t[i].type == type; };
  auto skipSpace = [&] {
    while (is(TokenType::Whitespace)) ++i;
  };
  ++i;  // [
  skipSpace();
  if (!is(TokenType::Ident)) return false;
  test->name = AsciiLower(t[i++].value);
  skipSpace();
  if (is(TokenType::CloseSquare)) {
    ++i;
    return true;
  }
  using Op = AttributeTest::Op;
  if (is(TokenType::Delim) && t[i].value[0] == '=') {
    test->op = Op::Equals;
    ++i;
  } else if (is(TokenType::Delim) && i + 1 < end && t[i + 1].type == TokenType::Delim && t[i + 1].value[0] == '=') {
    switch (t[i].value[0]) {
      case '~': test->op = Op::Includes; break;
      case '|': test->op = Op::DashMatch; break;
      case '^': test->op = Op::Prefix; break;
      case '$': test->op = Op::Suffix; break;
      case '*': test->op = Op::Substring; break;
      default: return false;
    }
    i += 2;
  } else {
    return false;
  }
  skipSpace();
  if (!is(TokenType::Ident) && !is(TokenType::String)) return false;
  test->value = t[i++].value;
  skipSpace();
  if (is(TokenType::Ident) && (EqualsIgnoringCase(t[i].value, "i") || EqualsIgnoringCase(t[i].value, "s"))) {
    test->ignoreCase = EqualsIgnoringCase(t[i++].value, "i");
    skipSpace();
  }
  if (!is(TokenType::CloseSquare)) return false;
  ++i;
  return true;
}

bool AttributeMatches(const AttributeTest& test, const char* raw) {
  if (!raw) return false;
  const std::string_view value(raw);
  const std::string_view want(test.value);
  using Op = AttributeTest::Op;
  switch (test.op) {
    case Op::Exists: return true;
    case Op::Equals: return EqualText(value, want, test.ignoreCase);
    case Op::Includes:
      if (want.empty() || want.find_first_of(" \t\n\r\f") != std::string_view::npos) return false;
      for (std::size_t i = 0; i < value.size();) {
        const std::size_t end = std::min(value.find_first_of(" \t\n\r\f", i), value.size());
        if (EqualText(value.substr(i, end - i), want, test.ignoreCase)) return true;
        i = end + 1;
      }
      return false;
    case Op::DashMatch:
      return EqualText(value, want, test.ignoreCase) ||
             (value.size() > want.size() && value[want.size()] == '-' &&
              EqualText(value.substr(0, want.size()), want, test.ignoreCase));
    case Op::Prefix:
      return !want.empty() && value.size() >= want.size() && EqualText(value.substr(0, want.size()), want, test.ignoreCase);
    case Op::Suffix:
      return !want.empty() && value.size() >= want.size() &&
             EqualText(value.substr(value.size() - want.size()), want, test.ignoreCase);
    case Op::Substring:
      if (want.empty()) return false;
      if (!test.ignoreCase) return value.find(want) != std::string_view::npos;
      for (std::size_t i = 0; i + want.size() <= value.size(); ++i) {
        if (EqualsIgnoringCase(value.substr(i, want.size()), want)) return true;
      }
      return false;
  }
  return false;
}

std::uint64_t AttributeTestCost(const AttributeTest& test, const char* value) {
  if (!value) return 1;
  const std::uint64_t length = std::strlen(value);
  const std::uint64_t want = test.value.size();
  // A search for a substring may compare the sought text at every place.
  const std::uint64_t compared = test.op == AttributeTest::Op::Substring ? length * std::max<std::uint64_t>(want, 1)
                                                                          : length + want;
  return 1 + compared / 64;
}

}  // namespace korvane::css
