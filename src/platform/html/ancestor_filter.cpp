#include "platform/html/ancestor_filter.h"

#include <algorithm>
#include <string_view>

namespace korvane {
namespace {

// FNV-1a over a kind mark and the name: a class "p" is not the tag p.
std::uint32_t NameHash(char kind, std::string_view name) {
  std::uint32_t h = 2166136261u;
  auto mix = [&h](unsigned char c) { h = (h ^ c) * 16777619u; };
  mix(static_cast<unsigned char>(kind));
  for (char c : name) mix(static_cast<unsigned char>(c));
  return h == 0 ? 1 : h;
}

constexpr char kTag = 't', kId = '#', kClass = '.';

}  // namespace

std::array<std::uint32_t, 4> AncestorHashes(const css::Selector& selector) {
  std::array<std::uint32_t, 4> hashes{};
  std::size_t n = 0;
  auto add = [&](char kind, std::string_view name) {
    if (n < hashes.size()) hashes[n++] = NameHash(kind, name);
  };
  // The compound left of a child or descendant combinator matches an
  // ancestor of the element; left of a sibling combinator it need not.
  for (std::size_t j = selector.combinators.size(); j-- > 0;) {
    const css::Combinator c = selector.combinators[j];
    if (c != css::Combinator::Child && c != css::Combinator::Descendant) continue;
    const css::Compound& compound = selector.compounds[j];
    for (const std::string& id : compound.ids) add(kId, id);
    for (const std::string& cls : compound.classes) add(kClass, cls);
    if (!compound.tag.empty()) add(kTag, compound.tag);
  }
  return hashes;
}

void AncestorFilter::Count(const PageTree& tree, std::int32_t element, int delta) {
  const PageNode& node = tree[element];
  auto count = [this, delta](std::uint32_t h) {
    for (const std::uint32_t slot : {h & ((1u << kBits) - 1), (h >> 16) & ((1u << kBits) - 1)}) {
      std::uint8_t& c = counts_[slot];
      // A full counter stays full: it may have been counted more often
      // than it can tell, and must never read as absent too early.
      if (c != 0xFF) c = static_cast<std::uint8_t>(c + delta);
    }
  };
  count(NameHash(kTag, node.tag));
  if (!node.id.empty()) count(NameHash(kId, node.id));
  for (std::uint32_t i = 0; i < node.classCount; ++i) count(NameHash(kClass, tree.Class(node, i)));
}

void AncestorFilter::MoveTo(const PageTree& tree, std::int32_t element) {
  if (last_ != kNoNode) {
    path_.push_back(last_);
    Count(tree, last_, +1);
  }
  last_ = element;
  const std::int32_t parent = tree[element].parent;
  while (!path_.empty() && path_.back() != parent) {
    Count(tree, path_.back(), -1);
    path_.pop_back();
  }
  if (!path_.empty() || parent == kNoNode) return;
  // Not below the elements counted in: the ancestors are counted afresh.
  for (std::int32_t a = parent; a != kNoNode; a = tree[a].parent) path_.push_back(a);
  std::reverse(path_.begin(), path_.end());
  for (const std::int32_t a : path_) Count(tree, a, +1);
}

bool AncestorFilter::Holds(std::uint32_t h) const {
  return counts_[h & ((1u << kBits) - 1)] != 0 && counts_[(h >> 16) & ((1u << kBits) - 1)] != 0;
}

bool AncestorFilter::MayMatch(const css::Selector& selector) const {
  for (const std::uint32_t h : selector.ancestorHashes) {
    if (h == 0) break;
    if (!Holds(h)) return false;
  }
  return true;
}

}  // namespace korvane
