#pragma once
// Selectors of the page's stylesheets, parsed from tokens, with their
// specificity. Dynamic states (:hover, :visited, :focus, ...) never match:
// nothing is pointed at or visited here. The matching is css_selector_match.h.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/html/css_brackets.h"
#include "platform/html/css_tokenizer.h"

namespace korvane::css {

struct AttributeTest {
  enum class Op : std::uint8_t { Exists, Equals, Includes, DashMatch, Prefix, Suffix, Substring };
  std::string name;  // lower case
  Op op = Op::Exists;
  std::string value;
  bool ignoreCase = false;
};

struct PseudoClass {
  enum class Kind : std::uint8_t { NthChild, NthLastChild, NthOfType, NthLastOfType, Root, Empty, Link, Never, Not };
  Kind kind = Kind::Never;
  int a = 0, b = 0;  // an+b of the nth kinds; :first-child is 0n+1
  // The arguments of :not, as indices into `negated` of the outermost
  // compound.
  std::vector<std::uint32_t> args;
};

struct Compound {
  std::string tag;  // lower case; empty for any
  std::vector<std::string> ids;
  std::vector<std::string> classes;
  std::vector<AttributeTest> attributes;
  std::vector<PseudoClass> pseudos;
  // Every compound inside this one's :not(...), however deep, each after
  // the compound whose argument it is; empty in those compounds themselves.
  // Kept flat, so that neither reading, matching nor freeing a selector
  // descends once per level of the source.
  std::vector<Compound> negated;
};

enum class Combinator : std::uint8_t { Descendant, Child, Adjacent, Sibling };

struct Selector {
  std::vector<Compound> compounds;       // left to right
  std::vector<Combinator> combinators;   // between compounds[i] and compounds[i + 1]
  std::uint32_t specificity = 0;         // ids << 16 | classes << 8 | types
  // Names that ancestors of a matching element must bear, hashed for the
  // ancestor filter; a 0 ends them.
  std::array<std::uint32_t, 4> ancestorHashes{};
};

// A comma-separated list, or none when any selector of it is invalid. A
// selector that ends in a pseudo-element is valid but styles no element of
// its own: it is left out of the list, and the rule stands for the others.
std::optional<std::vector<Selector>> ParseSelectorList(const std::vector<Token>& tokens, const Brackets& brackets,
                                                        std::size_t begin, std::size_t end);

}  // namespace korvane::css
