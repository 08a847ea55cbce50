#include "platform/html/sibling_positions.h"

namespace korvane {

const SiblingPositions::Place& SiblingPositions::Of(std::int32_t element) {
  if (places_.empty()) places_.resize(tree_.Nodes().size());
  const Place& place = places_[static_cast<std::size_t>(element)];
  if (place.index == 0) CountChildrenOf(tree_[element].parent);
  return place;
}

void SiblingPositions::CountChildrenOf(std::int32_t parent) {
  std::int32_t first = tree_[parent].firstChild;
  while (first != kNoNode && tree_[first].kind != PageNode::Kind::Element) first = tree_[first].nextSibling;
  ofType_.clear();
  std::int32_t count = 0;
  for (std::int32_t e = first; e != kNoNode; e = tree_[e].nextElement) {
    Place& place = places_[static_cast<std::size_t>(e)];
    place.index = ++count;
    place.ofType = ++ofType_[tree_[e].tag];
  }
  for (std::int32_t e = first; e != kNoNode; e = tree_[e].nextElement) {
    Place& place = places_[static_cast<std::size_t>(e)];
    place.fromEnd = count - place.index + 1;
    place.ofTypeFromEnd = ofType_[tree_[e].tag] - place.ofType + 1;
  }
  budget_.Spend(2 * static_cast<std::uint64_t>(count));
}

}  // namespace korvane
