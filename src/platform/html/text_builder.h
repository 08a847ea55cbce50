#pragma once
// The page text as it is written, line by line, with the rules of where a
// line ends and which blanks count.

#include <string>
#include <string_view>

namespace korvane {

// Writes the text, lines ending with CR LF: the line-level rules of the
// list in inner_text.cpp (boundaries, breaks, collapsing blanks).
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

}  // namespace korvane
