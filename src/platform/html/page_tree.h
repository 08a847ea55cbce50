#pragma once
// The parsed page as the cascade and the text walk read it: the page
// parser's answer (page_wire.h) read into one array in document order,
// elements with their tag, id, classes and attributes at hand, and the
// computed text style of each element. Its texts stay in the answer, which
// the tree keeps.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/html/text_style.h"

namespace korvane {

inline constexpr std::int32_t kNoNode = -1;

// HTML's whitespace: what collapses in text and separates words in attributes.
inline bool IsHtmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
inline bool IsHtmlBlank(std::string_view text) {
  for (char c : text) {
    if (!IsHtmlBlank(c)) return false;
  }
  return true;
}

struct PageAttribute {
  const char* name;
  const char* value;
};

struct PageNode {
  // Other: comments, CDATA, templates and all they hold, which a browser
  // neither styles nor shows.
  enum class Kind : std::uint8_t { Element, Characters, Other };
  Kind kind = Kind::Other;
  std::int32_t parent = kNoNode;
  std::int32_t firstChild = kNoNode;
  std::int32_t lastChild = kNoNode;
  std::int32_t nextSibling = kNoNode;
  std::int32_t prevElement = kNoNode;  // element siblings, for the structural pseudo-classes
  std::int32_t nextElement = kNoNode;
  std::string_view tag;   // elements, lower case
  std::string_view id;
  std::uint32_t classBegin = 0;
  std::uint32_t classCount = 0;
  std::string_view text;  // text nodes, UTF-8
  const PageAttribute* attributes = nullptr;
  std::uint32_t attributeCount = 0;
  css::ComputedStyle style;
};

class PageTree {
 public:
  PageTree() = default;
  // Its nodes point into its own buffers.
  PageTree(const PageTree&) = delete;
  PageTree& operator=(const PageTree&) = delete;

  // Reads the page parser's answer into this empty tree. False, with `why`,
  // when the answer is not a tree of that form, has more than `maxNodes`
  // nodes, or nests elements deeper than `maxDepth`, templates and what they
  // hold included: nothing that walks the tree then meets it.
  bool Read(std::string answer, int maxDepth, std::size_t maxNodes, std::string* why);

  const std::vector<PageNode>& Nodes() const { return nodes_; }
  // The most elements nested in one another, the root among them.
  int Deepest() const { return deepest_; }
  std::vector<PageNode>& Nodes() { return nodes_; }
  const PageNode& operator[](std::int32_t i) const { return nodes_[static_cast<std::size_t>(i)]; }
  std::string_view Class(const PageNode& node, std::uint32_t i) const { return classes_[node.classBegin + i]; }
  // The value of an attribute (name in lower case), or null when it is absent.
  // `compared`, when given, gets how many of the element's attributes were
  // looked at: an element may bear thousands.
  static const char* Attribute(const PageNode& node, const char* name, std::uint64_t* compared = nullptr);

  // For the boxes a browser makes around misplaced table parts: a node of
  // no element (anonymous), and the children of a node replaced wholesale.
  std::int32_t AddNode(const PageNode& node);
  std::vector<std::int32_t> Children(std::int32_t parent) const;
  void SetChildren(std::int32_t parent, const std::vector<std::int32_t>& children);

 private:
  std::string answer_;
  std::vector<PageNode> nodes_;
  int deepest_ = 0;
  std::vector<PageAttribute> attributes_;
  std::vector<std::string_view> classes_;
};

}  // namespace korvane
