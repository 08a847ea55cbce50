#pragma once
// Where each element stands among its element siblings, for :nth-child and
// its kin: counted for all the children of a parent the first time one of
// them is asked about, so that a long run of siblings costs one walk, not
// one walk per sibling.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/html/page_tree.h"
#include "platform/html/render_budget.h"

namespace korvane {

class SiblingPositions {
 public:
  // Counted from 1, at the start or at the end, among all siblings or
  // those of the element's own tag.
  struct Place {
    std::int32_t index = 0, fromEnd = 0, ofType = 0, ofTypeFromEnd = 0;
  };

  SiblingPositions(const PageTree& tree, RenderBudget& budget) : tree_(tree), budget_(budget) {}

  // `element` must have a parent.
  const Place& Of(std::int32_t element);

 private:
  void CountChildrenOf(std::int32_t parent);

  const PageTree& tree_;
  RenderBudget& budget_;
  std::vector<Place> places_;  // by node; an index of 0 until counted
  std::unordered_map<std::string_view, std::int32_t> ofType_;  // while counting
};

}  // namespace korvane
