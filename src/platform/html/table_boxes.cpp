#include "platform/html/table_boxes.h"

#include <vector>

namespace korvane {
namespace {

using css::Display;

// What a child is for the grouping: an element's display, or text, or a
// comment (which belongs to no group but is not blank either).
enum class Kind : int { Text = 100, Other = 101 };

int KindOf(const PageNode& node) {
  if (node.kind == PageNode::Kind::Element) return static_cast<int>(node.style.display);
  return static_cast<int>(node.kind == PageNode::Kind::Characters ? Kind::Text : Kind::Other);
}

bool IsBlankText(const PageNode& node) { return node.kind == PageNode::Kind::Characters && IsHtmlBlank(node.text); }

bool IsTabular(Display d) {
  return d == Display::Table || d == Display::InlineTable || d == Display::TableRowGroup ||
         d == Display::TableHeaderGroup || d == Display::TableFooterGroup || d == Display::TableRow ||
         d == Display::TableCell;
}

class TableFixer {
 public:
  explicit TableFixer(PageTree& tree) : tree_(tree) {}

  void Run() {
    // Document order, and nothing under display: none (it is never read).
    const auto count = static_cast<std::int32_t>(tree_.Nodes().size());
    std::int32_t skipTo = kNoNode;
    for (std::int32_t i = 0; i < count; ++i) {
      if (i <= skipTo) continue;
      const PageNode& node = tree_[i];
      if (node.kind != PageNode::Kind::Element) continue;
      if (node.style.display == Display::None) {
        skipTo = LastDescendant(i);
        continue;
      }
      if (IsTabular(node.style.display)) queue_.push_back(i);
    }
    // Boxes made on the way join the queue and are fixed in their turn.
    for (std::size_t k = 0; k < queue_.size(); ++k) Fix(queue_[k]);
  }

 private:
  std::int32_t LastDescendant(std::int32_t i) const {
    while (tree_[i].lastChild != kNoNode) i = tree_[i].lastChild;
    return i;
  }

  void Fix(std::int32_t element) {
    switch (tree_[element].style.display) {
      case Display::Table:
      case Display::InlineTable:
        WrapChildren(element, Display::TableRowGroup);
        break;
      case Display::TableRowGroup:
      case Display::TableHeaderGroup:
      case Display::TableFooterGroup:
        WrapInParent(element, Display::Table);
        WrapChildren(element, Display::TableRow);
        break;
      case Display::TableRow:
        WrapInParent(element, Display::TableRowGroup);
        WrapChildren(element, Display::TableCell);
        break;
      case Display::TableCell:
        WrapInParent(element, Display::TableRow);
        break;
      default:
        break;
    }
  }

  std::int32_t Anonymous(Display display, std::int32_t parent) {
    PageNode box;
    box.kind = PageNode::Kind::Element;
    box.style.display = display;
    box.style.visible = tree_[parent].style.visible;
    box.style.whiteSpace = tree_[parent].style.whiteSpace;
    const std::int32_t index = tree_.AddNode(box);
    queue_.push_back(index);
    return index;
  }

  // The children of `parent`, text that mixes blanks and words cut into runs.
  std::vector<std::int32_t> Pieces(std::int32_t parent) {
    std::vector<std::int32_t> out;
    for (std::int32_t child : tree_.Children(parent)) {
      const PageNode node = tree_[child];
      if (node.kind != PageNode::Kind::Characters || IsBlankText(node)) {
        out.push_back(child);
        continue;
      }
      bool first = true;
      for (std::size_t i = 0; i < node.text.size();) {
        const bool blank = IsHtmlBlank(node.text[i]);
        const std::size_t start = i;
        while (i < node.text.size() && IsHtmlBlank(node.text[i]) == blank) ++i;
        PageNode piece = node;
        piece.text = node.text.substr(start, i - start);
        if (first) {
          tree_.Nodes()[static_cast<std::size_t>(child)] = piece;
          out.push_back(child);
          first = false;
        } else {
          out.push_back(tree_.AddNode(piece));
        }
      }
    }
    return out;
  }

  // Runs of children that are not `display` each go into an anonymous box
  // of that display; blanks before a run stay outside it.
  void WrapChildren(std::int32_t parent, Display display) {
    const std::vector<std::int32_t> children = Pieces(parent);
    std::vector<std::int32_t> result, run;
    auto flush = [&] {
      if (run.empty()) return;
      const std::int32_t box = Anonymous(display, parent);
      tree_.SetChildren(box, run);
      result.push_back(box);
      run.clear();
    };
    for (std::int32_t child : children) {
      if (KindOf(tree_[child]) == static_cast<int>(display)) {
        flush();
        result.push_back(child);
      } else if (!run.empty() || !IsBlankText(tree_[child])) {
        run.push_back(child);

      } else {
        result.push_back(child);
      }
    }
    flush();
    tree_.SetChildren(parent, result);
  }

  // An element whose parent is not `display` goes into an anonymous box of
  // that display, with the siblings around it of its own display and what
  // lies between them and gives no text: blanks, comments, hidden elements.
  void WrapInParent(std::int32_t element, Display display) {
    const std::int32_t parent = tree_[element].parent;
    if (parent == kNoNode || tree_[parent].style.display == display) return;
    std::vector<std::int32_t> children = Pieces(parent);
    std::size_t at = 0;
    while (at < children.size() && children[at] != element) ++at;
    if (at == children.size()) return;
    const int own = KindOf(tree_[element]);
    auto joins = [&](std::int32_t c) {
      const PageNode& n = tree_[c];
      return IsBlankText(n) || KindOf(n) == own || n.kind == PageNode::Kind::Other ||
             (n.kind == PageNode::Kind::Element && n.style.display == Display::None);
    };
    std::size_t first = at, last = at;
    while (first > 0 && joins(children[first - 1])) --first;
    while (last + 1 < children.size() && joins(children[last + 1])) ++last;
    const std::int32_t box = Anonymous(display, parent);
    tree_.SetChildren(box, std::vector<std::int32_t>(children.begin() + static_cast<std::ptrdiff_t>(first),
                                                     children.begin() + static_cast<std::ptrdiff_t>(last) + 1));
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(first),
                   children.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(first), box);
    tree_.SetChildren(parent, children);
  }

  PageTree& tree_;
  std::vector<std::int32_t> queue_;
};

}  // namespace

void AddAnonymousTableBoxes(PageTree& tree) { TableFixer(tree).Run(); }

}  // namespace korvane
