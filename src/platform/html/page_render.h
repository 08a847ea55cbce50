#pragma once
// One HTML document from UTF-8 source to what the engine keeps of it: the
// page text over computed styles and the frames it embeds. The page parser
// parses, in a process of its own (page_parser.h); the cascade of our
// user-agent sheet, the page's <style> blocks and its linked sheets is our
// own and computes only what the text depends on; nothing is laid out or
// painted.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/html/css_stylesheet.h"
#include "platform/html/page_parser.h"
#include "platform/text/text.h"

namespace korvane {

// Gives the UTF-8 text of the stylesheet at an absolute address, or the empty
// string when it cannot be had (the page then keeps the styles it has).
using StylesheetSource = std::function<std::string(const Text& absoluteUrl)>;
// The same, parsed; null when it cannot be had. Lets a caller keep parsed
// sheets between pages.
using ParsedStylesheetSource = std::function<std::shared_ptr<const css::StyleSheet>(const Text& absoluteUrl)>;

struct RenderLimits {
  PageParserOptions parser;  // and the bounds of the tree it hands back
  int maxStylesheets = 32;   // linked and @imported, per document
  // The work of matching the page's selectors to its elements, in steps
  // (RenderBudget): far beyond what any forum page takes, and spent in a
  // few seconds by a page made to keep the engine busy.
  std::uint64_t maxSteps = 50'000'000;
};

struct RenderedPage {
  bool hasRootElement = false;
  Text innerText;                  // GBK, CR LF between lines
  std::vector<Text> frameSources;  // absolute, document order; "about:blank" for none
  // Not parsed, refused for its tree, out of steps, or called off, before
  // the text was had: nothing of the page is kept.
  bool abandoned = false;
  std::string failure;      // why it was abandoned, for the log; empty when called off
  std::uint64_t steps = 0;  // what the render took, abandoned or not
  int nesting = 0;          // the parsed tree's most elements nested, 0 when not parsed
};

// `cancelled` is asked now and then while the page is styled; once it says
// yes the render is abandoned.
RenderedPage RenderPage(std::string_view utf8Html, const Text& documentUrl, const StylesheetSource& stylesheets,
                        const RenderLimits& limits = {}, const std::function<bool()>& cancelled = {});
RenderedPage RenderPage(std::string_view utf8Html, const Text& documentUrl,
                        const ParsedStylesheetSource& stylesheets, const RenderLimits& limits = {},
                        const std::function<bool()>& cancelled = {});
// The same from the page parser's answer (page_wire.h), had some other way.
RenderedPage RenderParsedPage(std::string parserAnswer, const Text& documentUrl, const StylesheetSource& stylesheets,
                              const RenderLimits& limits = {}, const std::function<bool()>& cancelled = {});

}  // namespace korvane
