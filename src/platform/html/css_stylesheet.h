#pragma once
// A stylesheet as the engine keeps it: the rules that set a text property,
// each with its selectors, and the sheets it imports. Everything else in the
// source (looks, layout, rules for other media) is dropped while parsing, so
// a large sheet costs little once parsed; parsed sheets are shared between
// pages.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/html/css_selector.h"
#include "platform/html/text_style.h"

namespace korvane::css {

struct StyleRule {
  std::vector<Selector> selectors;
  std::vector<Declaration> declarations;
};

struct StyleSheet {
  std::vector<std::string> imports;  // as written, in order, for this medium only
  std::vector<StyleRule> rules;
};

std::shared_ptr<const StyleSheet> ParseStyleSheet(std::string_view source);
// The declarations of a style attribute.
std::vector<Declaration> ParseInlineStyle(std::string_view source);

}  // namespace korvane::css
