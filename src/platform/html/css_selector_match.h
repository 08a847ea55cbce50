#pragma once
// Selectors matched against the elements of one page, with what is worth
// remembering from one element to the next: the sibling places that the
// structural pseudo-classes read, the outcome of each "~" walk per element,
// and the names of the ancestors. No match then walks a list of siblings or
// ancestors again for every element below or after it.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/html/ancestor_filter.h"
#include "platform/html/css_selector.h"
#include "platform/html/page_tree.h"
#include "platform/html/render_budget.h"
#include "platform/html/sibling_positions.h"

namespace korvane::css {

class SelectorMatcher {
 public:
  // Every step is counted against `budget`; once it is spent no selector
  // matches any more.
  SelectorMatcher(const PageTree& tree, RenderBudget& budget)
      : tree_(tree), budget_(budget), positions_(tree, budget) {}

  // The element about to be styled. Elements styled in document order keep
  // the ancestor filter cheap.
  void MoveTo(std::int32_t element);
  bool Matches(const Selector& selector, std::int32_t element);

 private:
  // How a match failed, so that the search for ancestors and siblings can
  // stop early: a part left of a descendant combinator that fails for one
  // ancestor for a reason beyond the next combinator fails for every higher
  // ancestor too. Without this a chain of descendant selectors over a
  // deeply nested page takes time exponential in its length. 0 is kept for
  // "not known yet" where results are remembered.
  enum class Result : std::uint8_t { Matches = 1, FailsLocally, FailsAllSiblings, FailsCompletely };

  Result MatchFrom(const Selector& s, std::size_t k, std::int32_t element);
  Result EarlierSibling(const Selector& s, std::size_t k, std::int32_t element);
  bool CompoundMatches(const Compound& c, std::int32_t element);
  bool SimpleMatches(const Compound& c, std::int32_t element);
  bool PseudoMatches(const PseudoClass& p, std::int32_t element);

  const PageTree& tree_;
  RenderBudget& budget_;
  SiblingPositions positions_;
  AncestorFilter ancestors_;
  std::int32_t current_ = kNoNode;
  // By "~" of a selector: for each element, the outcome of the search among
  // its earlier siblings.
  std::unordered_map<const Combinator*, std::vector<std::uint8_t>> earlierSibling_;
  std::vector<char> negated_;  // outcomes of a compound's :not arguments
};

}  // namespace korvane::css
