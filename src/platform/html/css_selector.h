#pragma once
// Selectors of the page's stylesheets: parsed from tokens, with their
// specificity, and matched against the elements of a page. Dynamic states
// (:hover, :visited, :focus, ...) never match: nothing is pointed at or
// visited here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/html/css_tokenizer.h"
#include "platform/html/page_tree.h"

namespace korvane::css {

struct AttributeTest {
  enum class Op : std::uint8_t { Exists, Equals, Includes, DashMatch, Prefix, Suffix, Substring };
  std::string name;  // lower case
  Op op = Op::Exists;
  std::string value;
  bool ignoreCase = false;
};

struct Compound;

struct PseudoClass {
  enum class Kind : std::uint8_t { NthChild, NthLastChild, NthOfType, NthLastOfType, Root, Empty, Link, Never, Not };
  Kind kind = Kind::Never;
  int a = 0, b = 0;             // an+b of the nth kinds; :first-child is 0n+1
  std::vector<Compound> not_;   // the arguments of :not
};

struct Compound {
  std::string tag;  // lower case; empty for any
  std::vector<std::string> ids;
  std::vector<std::string> classes;
  std::vector<AttributeTest> attributes;
  std::vector<PseudoClass> pseudos;
};

enum class Combinator : std::uint8_t { Descendant, Child, Adjacent, Sibling };

struct Selector {
  std::vector<Compound> compounds;       // left to right
  std::vector<Combinator> combinators;   // between compounds[i] and compounds[i + 1]
  std::uint32_t specificity = 0;         // ids << 16 | classes << 8 | types
};

// A comma-separated list, or none when any selector of it is invalid or names
// a pseudo-element (such a rule styles no element itself).
std::optional<std::vector<Selector>> ParseSelectorList(const std::vector<Token>& tokens, std::size_t begin,
                                                        std::size_t end);

bool Matches(const Selector& selector, const PageTree& tree, std::int32_t element);

}  // namespace korvane::css
