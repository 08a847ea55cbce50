#pragma once
// The names (tag, id, classes) borne by the ancestors of the element being
// styled, kept in a counting Bloom filter as browsers keep them: a selector
// whose ancestor parts name something no ancestor bears cannot match, and is
// passed over without a walk up the tree for each of its candidates.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/html/css_selector.h"
#include "platform/html/page_tree.h"

namespace korvane {

// The names of `selector` that every matching element's ancestors must bear
// between them, hashed; a 0 ends them.
std::array<std::uint32_t, 4> AncestorHashes(const css::Selector& selector);

class AncestorFilter {
 public:
  // The element whose ancestors the filter is to hold. Elements taken in
  // document order cost a step or two each; any other order is right too.
  void MoveTo(const PageTree& tree, std::int32_t element);
  // False only when `selector` cannot match the element moved to.
  bool MayMatch(const css::Selector& selector) const;

 private:
  void Count(const PageTree& tree, std::int32_t element, int delta);
  bool Holds(std::uint32_t hash) const;

  static constexpr int kBits = 12;
  std::array<std::uint8_t, 1u << kBits> counts_{};
  std::vector<std::int32_t> path_;  // the elements counted in, root first
  std::int32_t last_ = kNoNode;     // the element moved to, counted in at the next move
};

}  // namespace korvane
