#include "platform/html/page_render.h"

#include <vector>

#include "platform/html/cascade.h"
#include "platform/html/css_media.h"
#include "platform/html/inner_text.h"
#include "platform/html/page_tree.h"
#include "platform/html/table_boxes.h"
#include "platform/html/url_resolve.h"
#include "platform/html/user_agent_css.h"

namespace korvane {
namespace {

using SheetPointer = std::shared_ptr<const css::StyleSheet>;

const css::StyleSheet& UserAgentSheet() {
  static const SheetPointer sheet = css::ParseStyleSheet(kUserAgentCss);
  return *sheet;
}

// rel="stylesheet" among the link's space-separated types; an alternate
// sheet is not applied until chosen, and nobody chooses here.
bool IsStylesheetLink(const char* rel) {
  bool stylesheet = false, alternate = false;
  const std::string_view all(rel);
  for (std::size_t i = 0; i < all.size();) {
    while (i < all.size() && IsHtmlBlank(all[i])) ++i;
    const std::size_t start = i;
    while (i < all.size() && !IsHtmlBlank(all[i])) ++i;
    const std::string_view word = all.substr(start, i - start);
    stylesheet = stylesheet || css::EqualsIgnoringCase(word, "stylesheet");
    alternate = alternate || css::EqualsIgnoringCase(word, "alternate");
  }
  return stylesheet && !alternate;
}

// The page's sheets in cascade order, found in document order with their
// imports, and the base address that <base> sets.
class SheetCollector {
 public:
  SheetCollector(const Text& documentUrl, const ParsedStylesheetSource& source, int maxStylesheets)
      : base_(documentUrl), source_(source), sheetsLeft_(maxStylesheets) {}

  const Text& Base() const { return base_; }
  const std::vector<const css::StyleSheet*>& Sheets() const { return order_; }

  void Visit(const PageTree& tree, const PageNode& node) {
    if (node.tag == "base") {
      // Only the first <base href> counts, as in a browser.
      const char* href = PageTree::Attribute(node, "href");
      if (href && *href && !baseSet_) {
        base_ = ResolveUrl(base_, href);
        baseSet_ = true;
      }
    } else if (node.tag == "link") {
      const char* rel = PageTree::Attribute(node, "rel");
      const char* href = PageTree::Attribute(node, "href");
      const char* media = PageTree::Attribute(node, "media");
      if (rel && href && *href && IsStylesheetLink(rel) && (!media || css::MediaMatches(media))) Import(href, {});
    } else if (node.tag == "style") {
      const char* media = PageTree::Attribute(node, "media");
      if (media && !css::MediaMatches(media)) return;
      std::string text;
      for (std::int32_t c = node.firstChild; c != kNoNode; c = tree[c].nextSibling) text += tree[c].text;
      Add(css::ParseStyleSheet(text), {});
    }
  }

 private:
  // `from` is the address of the importing sheet, empty for the page itself.
  void Import(const Text& href, const Text& from) {
    const Text absolute = ResolveUrl(from.empty() ? base_ : from, href);
    if (sheetsLeft_ <= 0 || !source_) return;
    const Text scheme = UrlScheme(absolute);
    if (scheme != "http" && scheme != "https") return;
    --sheetsLeft_;
    if (SheetPointer sheet = source_(WithoutFragment(absolute))) Add(std::move(sheet), absolute);
  }

  // Imports come before the rules of the sheet that imports them.
  void Add(SheetPointer sheet, const Text& address) {
    for (const std::string& href : sheet->imports) Import(href, address);
    order_.push_back(sheet.get());
    held_.push_back(std::move(sheet));
  }

  Text base_;
  bool baseSet_ = false;
  const ParsedStylesheetSource& source_;
  int sheetsLeft_;
  std::vector<SheetPointer> held_;
  std::vector<const css::StyleSheet*> order_;
};

// Frames in document order, hidden ones included: a browser loads those too.
std::vector<Text> CollectFrames(const PageTree& tree, const Text& base) {
  std::vector<Text> frames;
  for (const PageNode& node : tree.Nodes()) {
    if (node.kind != PageNode::Kind::Element || (node.tag != "frame" && node.tag != "iframe")) continue;
    const char* src = PageTree::Attribute(node, "src");
    const Text reference = src ? Text(src) : Text();
    bool blank = true;
    for (char c : reference) blank = blank && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
    frames.push_back(blank ? Text("about:blank") : ResolveUrl(base, reference));
  }
  return frames;
}

ParsedStylesheetSource Parsed(const StylesheetSource& stylesheets) {
  return [&stylesheets](const Text& url) -> SheetPointer {
    if (!stylesheets) return nullptr;
    const std::string text = stylesheets(url);
    return text.empty() ? nullptr : css::ParseStyleSheet(text);
  };
}

RenderedPage Abandoned(std::string failure) {
  RenderedPage page;
  page.abandoned = true;
  page.failure = std::move(failure);
  return page;
}

RenderedPage Render(PageTree& tree, const Text& documentUrl, const ParsedStylesheetSource& stylesheets,
                    const RenderLimits& limits, const std::function<bool()>& cancelled) {
  RenderedPage page;
  try {
    page.nesting = tree.Deepest();
    page.hasRootElement = true;
    SheetCollector sheets(documentUrl, stylesheets, limits.maxStylesheets);
    for (const PageNode& node : tree.Nodes()) {
      if (node.kind == PageNode::Kind::Element) sheets.Visit(tree, node);
    }
    RenderBudget budget(limits.maxSteps, cancelled);
    if (!ComputeTextStyles(tree, UserAgentSheet(), sheets.Sheets(), budget)) {
      // Out of steps, or called off (which needs no word).
      RenderedPage abandoned =
          Abandoned(budget.Used() <= limits.maxSteps
                        ? std::string()
                        : "the page takes more than " + std::to_string(limits.maxSteps) + " steps to style");
      abandoned.steps = budget.Used();
      return abandoned;
    }
    page.steps = budget.Used();
    AddAnonymousTableBoxes(tree);
    page.innerText = Utf8ToGbk(InnerTextUtf8(tree, 0));
    page.frameSources = CollectFrames(tree, sheets.Base());
  } catch (const std::exception&) {
    // Out of memory on a monstrous page: a page without text rather than
    // the program taken down.
    page = RenderedPage{};
    page.hasRootElement = true;
  }
  return page;
}

}  // namespace

RenderedPage RenderPage(std::string_view utf8Html, const Text& documentUrl, const StylesheetSource& stylesheets,
                        const RenderLimits& limits, const std::function<bool()>& cancelled) {
  return RenderPage(utf8Html, documentUrl, Parsed(stylesheets), limits, cancelled);
}

RenderedPage RenderPage(std::string_view utf8Html, const Text& documentUrl,
                        const ParsedStylesheetSource& stylesheets, const RenderLimits& limits,
                        const std::function<bool()>& cancelled) {
  PageParse parse = ParsePage(utf8Html, limits.parser, cancelled);
  if (!parse.tree) return Abandoned(std::move(parse.failure));
  return Render(*parse.tree, documentUrl, stylesheets, limits, cancelled);
}

RenderedPage RenderParsedPage(std::string parserAnswer, const Text& documentUrl, const StylesheetSource& stylesheets,
                              const RenderLimits& limits, const std::function<bool()>& cancelled) {
  PageTree tree;
  std::string why;
  if (!tree.Read(std::move(parserAnswer), limits.parser.maxDepth, limits.parser.maxNodes, &why)) return Abandoned(why);
  return Render(tree, documentUrl, Parsed(stylesheets), limits, cancelled);
}

}  // namespace korvane
