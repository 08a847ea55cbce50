#include "platform/html/inner_text.h"

#include <algorithm>
#include <string_view>

#include "platform/html/text_builder.h"

namespace korvane {
namespace {

using css::Display;
using css::WhiteSpace;

// Builds the text. Lines end with CR LF. The rules, each with the page shape
// that needs it (the scrapers cut between markers that contain these bytes):
//
// - A block boundary ends the line, once: nested or adjacent boundaries give a
//   single CR LF, and nothing is written for a line that has no content yet.
//   The break is held back until more text follows, so the text never ends
//   with one ("个人资料\r\n", "更多\r\n免责声明").
// - <br> always ends the line, also an empty one.
// - Collapsible whitespace (blank, tab, line feed, form feed) in an inline
//   run becomes one blank; at the start of a line it gives nothing, so source
//   indentation between blocks disappears. A blank that ends a run is kept
//   before the line break: ") \r\n邮箱" on the profile page comes from
//   "<span>(UID: 1)</span>\n</h2>".
// - A no-break space is an ASCII blank that never collapses, neither with
//   another one nor with collapsible whitespace beside it ("\r\n  屏蔽",
//   "查看  屏蔽", "分享到:  QQ好友和群", "用户组  ").
// - A floated box flows inline: no boundary around it. The profile page's
//   fields are <li>s floated by ".pf_l li{float:left}", so " 最后访问" has the
//   blank from the source line break between two of them and
//   "上次发表时间" none, where the source has nothing between the two.
// - A table gives one line per row; the cells of a row are joined with
//   nothing between them ("操作时间操作理由"), and whitespace between rows and
//   cells (source indentation) gives nothing.
// - display:none, script, style and head give nothing; visibility:hidden
//   hides the text but keeps the box, and so its line boundaries.
// - white-space:pre and pre-wrap keep blanks and turn each line feed into a
//   line end; pre-line collapses blanks but keeps the line feeds.
// - Generated content (::before, ::after) and the content of frames, objects
//   and embedded pictures are not part of a document's text.
bool IsTableStructure(Display d) {
  return d == Display::Table || d == Display::InlineTable || d == Display::TableRowGroup ||
         d == Display::TableHeaderGroup || d == Display::TableFooterGroup || d == Display::TableRow;
}

bool IsBlockBoundary(Display d) {
  switch (d) {
    case Display::Block:
    case Display::ListItem:
    case Display::Table:
    case Display::TableCaption:
    case Display::TableRow:
    case Display::TableRowGroup:
    case Display::TableHeaderGroup:
    case Display::TableFooterGroup:
    case Display::Flex:
    case Display::Grid:
      return true;
    default:
      return false;
  }
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  return 1;
}

// Elements whose content is never part of the text, whatever their style.
bool IsOpaque(std::string_view tag) {
  return tag == "script" || tag == "style" || tag == "head" || tag == "iframe" || tag == "frame" ||
         tag == "object" || tag == "embed";
}

class Walker {
 public:
  explicit Walker(const PageTree& tree) : tree_(tree) {}

  // Depth first with a stack of its own: the closing boundary of a block is
  // written when its last child is done.
  std::string Run(std::int32_t root) {
    Enter(root, WhiteSpace::Normal, true, nullptr);
    while (!stack_.empty()) {
      Frame& frame = stack_.back();
      if (frame.next == kNoNode) {
        if (frame.block) builder_.BlockBoundary();
        stack_.pop_back();
        continue;
      }
      const std::int32_t child = frame.next;
      frame.next = tree_[child].nextSibling;
      const Frame parent = frame;
      Enter(child, parent.childWs, parent.shown, &parent);
    }
    return builder_.Take();
  }

 private:
  struct Frame {
    std::int32_t next;  // the child to visit next
    WhiteSpace childWs;
    bool shown;
    bool skipBlankText;
    bool block;
  };

  void Enter(std::int32_t index, WhiteSpace ws, bool visible, const Frame* parent) {
    const PageNode& node = tree_[index];
    if (node.kind == PageNode::Kind::Characters) {
      if (!visible) return;
      // Blanks between the rows and cells of a table are the source's
      // indentation. (Words never sit there: they get a cell of their own.)
      if (parent && parent->skipBlankText && IsHtmlBlank(node.text)) return;
      EmitText(node.text, ws);
      return;
    }
    if (node.kind != PageNode::Kind::Element) return;
    const Display display = node.style.display;
    if (display == Display::None || display == Display::TableColumn || display == Display::TableColumnGroup) return;
    if (node.tag == "script" || node.tag == "style" || node.tag == "head") return;
    const bool shown = node.style.visible;
    if (node.tag == "br") {
      if (shown) builder_.LineBreak();
      return;
    }
    if (IsOpaque(node.tag)) return;

    const bool block = !node.style.floated && IsBlockBoundary(display);
    if (!node.style.floated && display == Display::TableCell) builder_.CellStart();
    if (block) builder_.BlockBoundary();
    stack_.push_back(Frame{node.firstChild, node.style.whiteSpace, shown, IsTableStructure(display), block});
  }

  void EmitText(std::string_view content, WhiteSpace ws) {
    const bool keepBlanks = ws == WhiteSpace::Pre || ws == WhiteSpace::PreWrap;
    const bool keepLineFeeds = keepBlanks || ws == WhiteSpace::PreLine;
    for (std::size_t i = 0; i < content.size();) {
      const unsigned char c = static_cast<unsigned char>(content[i]);
      if (c == '\n') {
        if (keepLineFeeds) {
          builder_.LineBreak();
        } else {
          builder_.CollapsibleSpace();
        }
        ++i;
        continue;
      }
      if (c == '\r') {
        if (!keepLineFeeds) builder_.CollapsibleSpace();
        ++i;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\f') {
        if (keepBlanks) {
          builder_.Emit(content.substr(i, 1));
        } else {
          builder_.CollapsibleSpace();
        }
        ++i;
        continue;
      }
      if (c == 0xC2 && i + 1 < content.size() && static_cast<unsigned char>(content[i + 1]) == 0xA0) {
        builder_.Emit(" ");  // no-break space
        i += 2;
        continue;
      }
      // Everything up to the next special byte goes in one piece.
      std::size_t end = i;
      while (end < content.size()) {
        const unsigned char b = static_cast<unsigned char>(content[end]);
        if (b == '\n' || b == '\r' || b == ' ' || b == '\t' || b == '\f' || b == 0xC2) break;
        end += std::min(SequenceLength(b), content.size() - end);
      }
      if (end == i) end = i + std::min(SequenceLength(c), content.size() - i);
      builder_.Emit(content.substr(i, end - i));
      i = end;
    }
  }

  const PageTree& tree_;
  TextBuilder builder_;
  std::vector<Frame> stack_;
};

}  // namespace

std::string InnerTextUtf8(const PageTree& tree, std::int32_t root) {
  if (root == kNoNode) return {};
  return Walker(tree).Run(root);
}

}  // namespace korvane
