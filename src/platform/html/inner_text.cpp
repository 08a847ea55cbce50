#include "platform/html/inner_text.h"

#include <litehtml/litehtml.h>
#include <litehtml/el_before_after.h>
#include <litehtml/el_text.h>

#include <cstring>

namespace korvane {
namespace {

using litehtml::element;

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
class TextBuilder {
 public:
  std::string Take() { return std::move(out_); }

  void BlockBoundary() {
    if (lineHasContent_) pendingBreak_ = true;
    atLineStart_ = true;
  }

  // A table cell starts its own line box: leading whitespace goes, but no
  // separator is written between cells.
  void CellStart() { atLineStart_ = true; }

  void LineBreak() {
    FlushBreak();
    out_ += "\r\n";
    lineHasContent_ = false;
    atLineStart_ = true;
    lastCollapsible_ = false;
  }

  void CollapsibleSpace() {
    if (atLineStart_ || lastCollapsible_) return;
    out_ += ' ';
    lastCollapsible_ = true;
    lineHasContent_ = true;
  }

  void Emit(std::string_view bytes) {
    FlushBreak();
    out_ += bytes;
    lineHasContent_ = true;
    atLineStart_ = false;
    lastCollapsible_ = false;
  }

 private:
  void FlushBreak() {
    if (!pendingBreak_) return;
    out_ += "\r\n";
    pendingBreak_ = false;
  }

  std::string out_;
  bool pendingBreak_ = false;
  bool lineHasContent_ = false;
  bool atLineStart_ = true;
  bool lastCollapsible_ = false;
};

bool IsTag(const char* tag, const char* name) { return tag && std::strcmp(tag, name) == 0; }

bool IsTableStructure(litehtml::style_display d) {
  return d == litehtml::display_table || d == litehtml::display_inline_table ||
         d == litehtml::display_table_row_group || d == litehtml::display_table_header_group ||
         d == litehtml::display_table_footer_group || d == litehtml::display_table_row;
}

bool IsWhitespaceOnly(const std::string& s) {
  for (char c : s) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
  }
  return true;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  return 1;
}

class Walker {
 public:
  std::string Run(const element::ptr& root) {
    Walk(root, litehtml::white_space_normal, true);
    return builder_.Take();
  }

 private:
  void Walk(const element::ptr& el, litehtml::white_space ws, bool visible) {
    if (auto* text = dynamic_cast<litehtml::el_text*>(el.get())) {
      if (visible) EmitText(*text, ws);
      return;
    }
    if (el->is_comment() || dynamic_cast<litehtml::el_before_after_base*>(el.get())) return;
    const char* tag = el->get_tagName();
    if (IsTag(tag, "script") || IsTag(tag, "style") || IsTag(tag, "head")) return;
    const litehtml::style_display display = el->get_display();
    if (display == litehtml::display_none || display == litehtml::display_table_column ||
        display == litehtml::display_table_column_group)
      return;
    const bool shown = el->get_visibility() == litehtml::visibility_visible;
    if (IsTag(tag, "br")) {
      if (shown) builder_.LineBreak();
      return;
    }
    if (IsTag(tag, "iframe") || IsTag(tag, "frame") || IsTag(tag, "object") || IsTag(tag, "embed"))
      return;

    const bool floated = el->get_float() != litehtml::float_none;
    bool block = false;
    if (!floated) {
      switch (display) {
        case litehtml::display_block:
        case litehtml::display_list_item:
        case litehtml::display_table:
        case litehtml::display_table_caption:
        case litehtml::display_table_row:
        case litehtml::display_table_row_group:
        case litehtml::display_table_header_group:
        case litehtml::display_table_footer_group:
          block = true;
          break;
        case litehtml::display_table_cell:
          builder_.CellStart();
          break;
        default:
          break;
      }
    }
    if (block) builder_.BlockBoundary();

    const litehtml::white_space childWs = el->get_white_space();
    const bool skipBlankText = IsTableStructure(display);
    const std::size_t count = el->get_children_count();
    for (std::size_t i = 0; i < count; ++i) {
      element::ptr child = el->get_child(static_cast<int>(i));
      if (!child) continue;
      if (skipBlankText) {
        if (auto* text = dynamic_cast<litehtml::el_text*>(child.get())) {
          std::string content;
          text->get_text(content);
          if (IsWhitespaceOnly(content)) continue;
        }
      }
      Walk(child, childWs, shown);
    }

    if (block) builder_.BlockBoundary();
  }

  void EmitText(litehtml::el_text& text, litehtml::white_space ws) {
    std::string content;
    text.get_text(content);
    const bool keepBlanks = ws == litehtml::white_space_pre || ws == litehtml::white_space_pre_wrap;
    const bool keepLineFeeds = keepBlanks || ws == litehtml::white_space_pre_line;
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
          builder_.Emit(std::string_view(content).substr(i, 1));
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
      const std::size_t length = std::min(SequenceLength(c), content.size() - i);
      builder_.Emit(std::string_view(content).substr(i, length));
      i += length;
    }
  }

  TextBuilder builder_;
};

}  // namespace

std::string InnerTextUtf8(const element::ptr& root) {
  if (!root) return {};
  return Walker().Run(root);
}

}  // namespace korvane
