#pragma once
// One HTML document from UTF-8 source to what the engine keeps of it: the
// page text over computed styles and the frames it embeds. gumbo parses; the
// cascade of our user-agent sheet, the page's <style> blocks and its linked
// sheets is our own and computes only what the text depends on; nothing is
// laid out or painted.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/html/css_stylesheet.h"
#include "platform/text/text.h"

namespace korvane {

// Gives the UTF-8 text of the stylesheet at an absolute address, or the empty
// string when it cannot be had (the page then keeps the styles it has).
using StylesheetSource = std::function<std::string(const Text& absoluteUrl)>;
// The same, parsed; null when it cannot be had. Lets a caller keep parsed
// sheets between pages.
using ParsedStylesheetSource = std::function<std::shared_ptr<const css::StyleSheet>(const Text& absoluteUrl)>;

struct RenderLimits {
  int maxStylesheets = 32;  // linked and @imported, per document
  // Pages nested deeper than this (counted over the source) are not parsed:
  // the parser and the cascade recurse once per level.
  int maxNestingDepth = 512;
};

struct RenderedPage {
  bool hasRootElement = false;
  Text innerText;                  // GBK, CR LF between lines
  std::vector<Text> frameSources;  // absolute, document order; "about:blank" for none
};

RenderedPage RenderPage(std::string_view utf8Html, const Text& documentUrl,
                        const StylesheetSource& stylesheets, const RenderLimits& limits = {});
RenderedPage RenderPage(std::string_view utf8Html, const Text& documentUrl,
                        const ParsedStylesheetSource& stylesheets, const RenderLimits& limits = {});

// An estimate of the element nesting depth of HTML source, from its tags
// alone; elements that a later sibling closes implicitly (p, li, td, ...)
// count as not nesting.
int EstimateNestingDepth(std::string_view html);

}  // namespace korvane
