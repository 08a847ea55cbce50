#include <cstring>

#include "platform/html/css_selector.h"

namespace korvane::css {
namespace {

const PageNode& At(const PageTree& tree, std::int32_t i) { return tree[i]; }

bool EqualText(std::string_view a, std::string_view b, bool ignoreCase) {
  return ignoreCase ? EqualsIgnoringCase(a, b) : a == b;
}

bool AttributeMatches(const AttributeTest& test, const PageNode& node) {
  const char* raw = PageTree::Attribute(node, test.name.c_str());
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

// Position among the element siblings, counted from 1 at the start (or the end).
int Position(const PageTree& tree, std::int32_t element, bool fromEnd, bool sameType) {
  const PageNode& self = At(tree, element);
  int position = 1;
  for (std::int32_t s = fromEnd ? self.nextElement : self.prevElement; s != kNoNode;
       s = fromEnd ? At(tree, s).nextElement : At(tree, s).prevElement) {
    if (!sameType || At(tree, s).tag == self.tag) ++position;
  }
  return position;
}

bool NthMatches(int a, int b, int position) {
  if (a == 0) return position == b;
  const int steps = position - b;
  return steps % a == 0 && steps / a >= 0;
}

bool CompoundMatches(const Compound& c, const PageTree& tree, std::int32_t element);

bool PseudoMatches(const PseudoClass& p, const PageTree& tree, std::int32_t element) {
  const PageNode& node = At(tree, element);
  using Kind = PseudoClass::Kind;
  // The root is nobody's child: no :first-child or :nth-child(...) for it,
  // as the browsers of the forum's day had it.
  const bool hasParent = node.parent != kNoNode;
  switch (p.kind) {
    case Kind::NthChild: return hasParent && NthMatches(p.a, p.b, Position(tree, element, false, false));
    case Kind::NthLastChild: return hasParent && NthMatches(p.a, p.b, Position(tree, element, true, false));
    case Kind::NthOfType: return hasParent && NthMatches(p.a, p.b, Position(tree, element, false, true));
    case Kind::NthLastOfType: return hasParent && NthMatches(p.a, p.b, Position(tree, element, true, true));
    case Kind::Root: return node.parent == kNoNode;
    case Kind::Empty:
      for (std::int32_t c = node.firstChild; c != kNoNode; c = At(tree, c).nextSibling) {
        const PageNode& child = At(tree, c);
        if (child.kind == PageNode::Kind::Element || (child.kind == PageNode::Kind::Characters && !child.text.empty()))
          return false;
      }
      return true;
    case Kind::Link:
      return (node.tag == "a" || node.tag == "area" || node.tag == "link") && PageTree::Attribute(node, "href");
    case Kind::Never: return false;
    case Kind::Not:
      for (const Compound& c : p.not_) {
        if (CompoundMatches(c, tree, element)) return false;
      }
      return true;
  }
  return false;
}

bool CompoundMatches(const Compound& c, const PageTree& tree, std::int32_t element) {
  const PageNode& node = At(tree, element);
  if (!c.tag.empty() && c.tag != node.tag) return false;
  for (const std::string& id : c.ids) {
    if (id != node.id) return false;
  }
  for (const std::string& wanted : c.classes) {
    bool found = false;
    for (std::uint32_t i = 0; i < node.classCount && !found; ++i) found = tree.Class(node, i) == wanted;
    if (!found) return false;
  }
  for (const AttributeTest& test : c.attributes) {
    if (!AttributeMatches(test, node)) return false;
  }
  for (const PseudoClass& p : c.pseudos) {
    if (!PseudoMatches(p, tree, element)) return false;
  }
  return true;
}

// How a match failed, so that the search for ancestors and siblings can stop
// early: a part left of a descendant combinator that fails for one ancestor
// for a reason beyond the next combinator fails for every higher ancestor
// too. Without this a chain of descendant selectors over a deeply nested
// page takes time exponential in its length.
enum class Result { Matches, FailsLocally, FailsAllSiblings, FailsCompletely };

// compounds[k] against `element`, then what lies left of it.
Result MatchFrom(const Selector& s, std::size_t k, const PageTree& tree, std::int32_t element) {
  if (!CompoundMatches(s.compounds[k], tree, element)) return Result::FailsLocally;
  if (k == 0) return Result::Matches;
  const PageNode& node = At(tree, element);
  switch (s.combinators[k - 1]) {
    case Combinator::Child:
      if (node.parent == kNoNode) return Result::FailsCompletely;
      return MatchFrom(s, k - 1, tree, node.parent);
    case Combinator::Adjacent:
      if (node.prevElement == kNoNode) return Result::FailsAllSiblings;
      return MatchFrom(s, k - 1, tree, node.prevElement);
    case Combinator::Descendant:
      for (std::int32_t p = node.parent; p != kNoNode; p = At(tree, p).parent) {
        const Result r = MatchFrom(s, k - 1, tree, p);
        if (r == Result::Matches || r == Result::FailsCompletely) return r;
      }
      return Result::FailsCompletely;
    case Combinator::Sibling:
      for (std::int32_t p = node.prevElement; p != kNoNode; p = At(tree, p).prevElement) {
        const Result r = MatchFrom(s, k - 1, tree, p);
        if (r != Result::FailsLocally) return r;
      }
      return Result::FailsAllSiblings;
  }
  return Result::FailsLocally;
}

}  // namespace

bool Matches(const Selector& selector, const PageTree& tree, std::int32_t element) {
  return !selector.compounds.empty() &&
         MatchFrom(selector, selector.compounds.size() - 1, tree, element) == Result::Matches;
}

}  // namespace korvane::css
