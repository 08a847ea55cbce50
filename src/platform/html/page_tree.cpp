#include "platform/html/page_tree.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/html/page_wire.h"

namespace korvane {
namespace {

// The answer's fields in order; every read checks what is left of it.
class WireReader {
 public:
  explicit WireReader(std::string_view bytes) : rest_(bytes) {}

  std::size_t Left() const { return rest_.size(); }
  bool Skip(std::string_view expected) {
    if (!rest_.starts_with(expected)) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }
  bool U8(std::uint8_t* v) {
    if (rest_.empty()) return false;
    *v = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return true;
  }
  bool U32(std::uint32_t* v) {
    if (rest_.size() < sizeof *v) return false;
    std::memcpy(v, rest_.data(), sizeof *v);
    rest_.remove_prefix(sizeof *v);
    return true;
  }
  // The text, and the zero byte after it that lets it be read as a C string.
  bool String(std::string_view* s) {
    std::uint32_t size = 0;
    if (!U32(&size) || rest_.size() <= size || rest_[size] != '\0') return false;
    *s = rest_.substr(0, size);
    rest_.remove_prefix(std::size_t{size} + 1);
    return true;
  }

 private:
  std::string_view rest_;
};

using page_wire::NodeKind;

}  // namespace

bool PageTree::Read(std::string answer, int maxDepth, std::size_t maxNodes, std::string* why) {
  answer_ = std::move(answer);
  auto refuse = [&](std::string reason) {
    *why = std::move(reason);
    nodes_.clear();
    attributes_.clear();
    classes_.clear();
    deepest_ = 0;
    return false;
  };
  auto bad = [&](const char* what) {
    return refuse(std::string("the page parser's answer is not a page tree: ") + what);
  };
  WireReader in(answer_);
  std::uint32_t count = 0;
  if (!in.Skip(page_wire::kMagic) || !in.U32(&count)) return bad("no header");
  // A node takes five bytes at least: a count the answer cannot hold is no
  // size to make room for.
  if (count == 0 || count > in.Left() / 5) return bad("a wrong count of nodes");
  if (count > maxNodes) return refuse("the page has more than " + std::to_string(maxNodes) + " nodes");
  nodes_.reserve(count);
  std::vector<std::uint32_t> firstAttribute(count, 0);

  // The element or template nodes open above the next node, the root first.
  struct Open {
    std::int32_t index;
    int depth;             // elements from the root down to it, itself included
    bool inert;            // a template or inside one
    std::int32_t lastElement;
  };
  std::vector<Open> open;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t kind = 0;
    std::uint32_t parent = 0;
    if (!in.U8(&kind) || !in.U32(&parent)) return bad("a node cut short");
    if (i == 0 ? parent != page_wire::kNoParent || kind != static_cast<std::uint8_t>(NodeKind::Element)
               : parent == page_wire::kNoParent) {
      return bad("a root that is not the first node, or not an element");
    }
    // Document order: the parent is open, and what was open below it is
    // closed now.
    while (!open.empty() && static_cast<std::uint32_t>(open.back().index) != parent) open.pop_back();
    if (i > 0 && open.empty()) return bad("a node outside the tree");
    const auto index = static_cast<std::int32_t>(i);
    PageNode& node = nodes_.emplace_back();
    const bool inert = !open.empty() && open.back().inert;
    if (!open.empty()) {
      node.parent = open.back().index;
      PageNode& p = nodes_[static_cast<std::size_t>(node.parent)];
      if (p.lastChild == kNoNode) {
        p.firstChild = index;
      } else {
        nodes_[static_cast<std::size_t>(p.lastChild)].nextSibling = index;
      }
      p.lastChild = index;
    }
    switch (static_cast<NodeKind>(kind)) {
      case NodeKind::Element:
      case NodeKind::Template: {
        std::uint32_t attributes = 0;
        if (!in.String(&node.tag) || !in.U32(&attributes) || attributes > in.Left() / 10) {
          return bad("an element cut short");
        }
        firstAttribute[i] = static_cast<std::uint32_t>(attributes_.size());
        node.attributeCount = attributes;
        for (std::uint32_t a = 0; a < attributes; ++a) {
          std::string_view name, value;
          if (!in.String(&name) || !in.String(&value)) return bad("an attribute cut short");
          attributes_.push_back(PageAttribute{name.data(), value.data()});
        }
        const int depth = open.empty() ? 1 : open.back().depth + 1;
        if (depth > maxDepth) return refuse("the page nests elements deeper than " + std::to_string(maxDepth));
        deepest_ = std::max(deepest_, depth);
        const bool template_ = static_cast<NodeKind>(kind) == NodeKind::Template;
        node.kind = inert || template_ ? PageNode::Kind::Other : PageNode::Kind::Element;
        if (node.kind == PageNode::Kind::Element && !open.empty()) {
          std::int32_t& last = open.back().lastElement;
          node.prevElement = last;
          if (last != kNoNode) nodes_[static_cast<std::size_t>(last)].nextElement = index;
          last = index;
        }
        open.push_back(Open{index, depth, inert || template_, kNoNode});
        break;
      }
      case NodeKind::Text:
        if (!in.String(&node.text)) return bad("a text cut short");
        node.kind = inert ? PageNode::Kind::Other : PageNode::Kind::Characters;
        break;
      case NodeKind::Other:
        node.kind = PageNode::Kind::Other;
        break;
      default:
        return bad("a node of no kind");
    }
  }
  if (in.Left() != 0) return bad("bytes after the last node");

  // The attributes stay where they were read: now they can be pointed at.
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    PageNode& node = nodes_[i];
    if (node.attributeCount == 0) continue;
    node.attributes = attributes_.data() + firstAttribute[i];
    if (node.kind != PageNode::Kind::Element) continue;
    if (const char* id = Attribute(node, "id")) node.id = id;
    if (const char* cls = Attribute(node, "class")) {
      node.classBegin = static_cast<std::uint32_t>(classes_.size());
      const std::string_view all(cls);
      for (std::size_t c = 0; c < all.size();) {
        while (c < all.size() && IsHtmlBlank(all[c])) ++c;
        const std::size_t start = c;
        while (c < all.size() && !IsHtmlBlank(all[c])) ++c;
        if (c > start) classes_.push_back(all.substr(start, c - start));
      }
      node.classCount = static_cast<std::uint32_t>(classes_.size()) - node.classBegin;
    }
  }
  return true;
}

const char* PageTree::Attribute(const PageNode& node, const char* name, std::uint64_t* compared) {
  if (compared) *compared = 0;
  if (node.kind != PageNode::Kind::Element) return nullptr;
  for (std::uint32_t i = 0; i < node.attributeCount; ++i) {
    if (compared) ++*compared;
    if (strcasecmp(node.attributes[i].name, name) == 0) return node.attributes[i].value;
  }
  return nullptr;
}

std::int32_t PageTree::AddNode(const PageNode& node) {
  nodes_.push_back(node);
  return static_cast<std::int32_t>(nodes_.size() - 1);
}

std::vector<std::int32_t> PageTree::Children(std::int32_t parent) const {
  std::vector<std::int32_t> children;
  for (std::int32_t c = (*this)[parent].firstChild; c != kNoNode; c = (*this)[c].nextSibling) children.push_back(c);
  return children;
}

void PageTree::SetChildren(std::int32_t parent, const std::vector<std::int32_t>& children) {
  PageNode& p = nodes_[static_cast<std::size_t>(parent)];
  p.firstChild = children.empty() ? kNoNode : children.front();
  p.lastChild = children.empty() ? kNoNode : children.back();
  for (std::size_t i = 0; i < children.size(); ++i) {
    PageNode& child = nodes_[static_cast<std::size_t>(children[i])];
    child.parent = parent;
    child.nextSibling = i + 1 < children.size() ? children[i + 1] : kNoNode;
  }
}

}  // namespace korvane
