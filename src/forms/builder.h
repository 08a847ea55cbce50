#pragma once
// A small fluent builder, so that each window's design reads like its table.

#include <utility>

#include "platform/runtime/design.h"

namespace korvane::forms {

class UnitBuilder {
 public:
  UnitBuilder(UnitRef ref, Text name, Rect rect) {
    d_.ref = ref;
    d_.name = std::move(name);
    d_.rect = rect;
  }
  UnitBuilder& In(UnitRef container) { d_.parent = container.unit; return *this; }
  UnitBuilder& Hidden() { d_.visible = false; return *this; }
  UnitBuilder& Caption(Text text) { d_.caption = std::move(text); return *this; }
  UnitBuilder& Content(Text text) { d_.content = std::move(text); return *this; }
  UnitBuilder& Checked() { d_.checked = true; return *this; }
  UnitBuilder& Items(std::vector<Text> items) { d_.items = std::move(items); return *this; }
  UnitBuilder& Columns(std::vector<ColumnDesign> columns) { d_.columns = std::move(columns); return *this; }
  UnitBuilder& Interval(int ms) { d_.interval = ms; return *this; }
  UnitBuilder& Address(std::function<Text()> address) { d_.address = std::move(address); return *this; }
  UnitBuilder& FontOf(Text name, int px, bool bold = false) {
    d_.font = Font{std::move(name), px, bold};
    return *this;
  }
  UnitBuilder& TextColour(Rgb c) { d_.textColour = c; return *this; }
  UnitBuilder& BackColour(Rgb c) { d_.backColour = c; return *this; }
  UnitBuilder& Flags(unsigned flags) { d_.flags |= flags; return *this; }
  UnitBuilder& MaxLength(int n) { d_.maxLength = n; return *this; }
  UnitBuilder& MenuLevel(int level) { d_.menuLevel = level; return *this; }
  UnitBuilder& Filter(Text filter) { d_.filter = std::move(filter); return *this; }
  UnitBuilder& On(EventKind event, std::string_view routine) {
    d_.events.push_back({event, routine});
    return *this;
  }
  operator UnitDesign() const { return d_; }

 private:
  UnitDesign d_;
};

}  // namespace korvane::forms
