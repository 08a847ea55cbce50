#include "platform/html/page_render.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "platform/html/inner_text.h"
#include "platform/html/url_resolve.h"
#include "platform/html/user_agent_css.h"

namespace korvane {
namespace {

bool IsBlank(char c);

// The container litehtml asks for fonts, sizes and resources. Only the
// stylesheets and the base address matter here; everything about drawing is
// answered with fixed values.
class CascadeContainer final : public litehtml::document_container {
 public:
  CascadeContainer(const Text& documentUrl, const StylesheetSource& source, int maxStylesheets)
      : base_(documentUrl), source_(source), sheetsLeft_(maxStylesheets) {}

  const Text& Base() const { return base_; }

  litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int, litehtml::font_style,
                                 unsigned int, litehtml::font_metrics* fm) override {
    if (fm) {
      fm->height = size;
      fm->ascent = size * 4 / 5;
      fm->descent = size - fm->ascent;
      fm->x_height = size / 2;
      fm->draw_spaces = true;
    }
    return 1;
  }
  void delete_font(litehtml::uint_ptr) override {}
  int text_width(const litehtml::tchar_t*, litehtml::uint_ptr) override { return 0; }
  void draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr, litehtml::web_color,
                 const litehtml::position&) override {}
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 16; }
  const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
  void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
  void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
  void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& sz) override {
    sz.width = 0;
    sz.height = 0;
  }
  void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
  void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&, bool) override {}
  void set_caption(const litehtml::tchar_t*) override {}
  void set_base_url(const litehtml::tchar_t* href) override {
    // Only the first <base href> counts, as in a browser.
    if (href && *href && !baseSet_) {
      base_ = ResolveUrl(base_, href);
      baseSet_ = true;
    }
  }
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring&, litehtml::text_transform) override {}

  // Linked sheets and @import rules. `baseurl` is empty for a <link> and the
  // importing sheet's address for an @import; it becomes the address of the
  // sheet that is handed back, so that its own imports resolve against it.
  void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                  litehtml::tstring& baseurl) override {
    text.clear();
    const Text absolute = ResolveUrl(baseurl.empty() ? base_ : Text(baseurl), url);
    baseurl = absolute;
    if (sheetsLeft_ <= 0 || !source_) return;
    const Text scheme = UrlScheme(absolute);
    if (scheme != "http" && scheme != "https") return;
    --sheetsLeft_;
    text = source_(WithoutFragment(absolute));
  }

  // Text nodes are cut into words and blanks only. litehtml's own split
  // makes an element of every CJK character, which on a Chinese page costs
  // more time and memory than all the rest of the parse; nothing here breaks
  // lines, so the finer cut would buy nothing.
  void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                  const std::function<void(const litehtml::tchar_t*)>& on_space) override {
    std::string piece;
    const char* p = text;
    while (*p) {
      const bool blank = IsBlank(*p);
      const char* start = p;
      while (*p && IsBlank(*p) == blank) ++p;
      piece.assign(start, p);
      (blank ? on_space : on_word)(piece.c_str());
    }
  }

  void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
  void del_clip() override {}
  void get_client_rect(litehtml::position& client) const override { client = litehtml::position(0, 0, 1024, 768); }
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>&) override {
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = 1024;
    media.height = 768;
    media.device_width = 1024;
    media.device_height = 768;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "zh";
    culture = "zh-CN";
  }

 private:
  Text base_;
  bool baseSet_ = false;
  const StylesheetSource& source_;
  int sheetsLeft_;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Frames in document order, hidden ones included: a browser loads those too.
std::vector<Text> CollectFrames(const litehtml::element::ptr& root, const Text& base) {
  std::vector<Text> frames;
  std::vector<litehtml::element::ptr> stack{root};
  while (!stack.empty()) {
    litehtml::element::ptr el = stack.back();
    stack.pop_back();
    const char* tag = el->get_tagName();
    if (tag && (std::strcmp(tag, "frame") == 0 || std::strcmp(tag, "iframe") == 0)) {
      const char* src = el->get_attr("src");
      Text reference = src ? Text(src) : Text();
      bool blank = true;
      for (char c : reference) blank = blank && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
      frames.push_back(blank ? Text("about:blank") : ResolveUrl(base, reference));
    }
    for (std::size_t i = el->get_children_count(); i > 0; --i) {
      if (auto child = el->get_child(static_cast<int>(i - 1))) stack.push_back(child);
    }
  }
  return frames;
}

bool InList(std::string_view name, const std::string_view* list, std::size_t count) {
  return std::find(list, list + count, name) != list + count;
}

constexpr std::string_view kNonNesting[] = {
    "area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "input",
    "isindex", "keygen", "link", "meta", "param", "source", "track", "wbr",
    // closed implicitly by a sibling or a parent's end
    "p", "li", "dt", "dd", "td", "th", "tr", "tbody", "thead", "tfoot", "option", "optgroup",
    "colgroup", "caption", "rb", "rt", "rp", "html", "head", "body"};
constexpr std::string_view kRawText[] = {"script", "style", "textarea", "title", "xmp", "iframe",
                                         "noembed", "noframes", "plaintext"};

}  // namespace

int EstimateNestingDepth(std::string_view html) {
  int depth = 0;
  int deepest = 0;
  std::size_t i = 0;
  const std::size_t n = html.size();
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.substr(i, 4) == "<!--") {
      const std::size_t end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? n : end + 3;
      continue;
    }
    const bool closing = i + 1 < n && html[i + 1] == '/';
    std::size_t j = i + (closing ? 2 : 1);
    std::string name;
    while (j < n && std::isalnum(static_cast<unsigned char>(html[j])) && name.size() < 16) {
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[j])));
      ++j;
    }
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) {
      ++i;
      continue;
    }
    // The end of the tag, quoted attribute values skipped.
    char quote = 0;
    while (j < n && (quote || html[j] != '>')) {
      if (quote && html[j] == quote) {
        quote = 0;
      } else if (!quote && (html[j] == '"' || html[j] == '\'')) {
        quote = html[j];
      }
      ++j;
    }
    const bool selfClosing = j > 0 && j < n && html[j - 1] == '/';
    i = j < n ? j + 1 : n;
    const bool nests = !InList(name, kNonNesting, std::size(kNonNesting));
    if (closing) {
      if (nests && depth > 0) --depth;
      continue;
    }
    if (InList(name, kRawText, std::size(kRawText))) {
      // Tags inside raw text are text, not elements.
      const std::string end = "</" + name;
      std::size_t k = i;
      for (;;) {
        k = html.find("</", k);
        if (k == std::string_view::npos) break;
        bool match = true;
        for (std::size_t m = 0; m < end.size() && match; ++m) {
          match = k + m < n && std::tolower(static_cast<unsigned char>(html[k + m])) == end[m];
        }
        if (match) break;
        k += 2;
      }
      i = k == std::string_view::npos ? n : k;
      continue;  // a leaf of the tree
    }
    if (nests && !selfClosing) deepest = std::max(deepest, ++depth);
  }
  return deepest;
}

RenderedPage RenderPage(std::string_view utf8Html, const Text& documentUrl,
                        const StylesheetSource& stylesheets, const RenderLimits& limits) {
  RenderedPage page;
  if (EstimateNestingDepth(utf8Html) > limits.maxNestingDepth) {
    // Too deep to parse safely: a document whose text cannot be read.
    page.hasRootElement = true;
    return page;
  }
  const std::string source(utf8Html);  // the parser wants a terminated string
  CascadeContainer container(documentUrl, stylesheets, limits.maxStylesheets);
  try {
    litehtml::context context;
    context.load_master_stylesheet(kUserAgentCss);
    litehtml::document::ptr document = litehtml::document::createFromUTF8(source.c_str(), &container, &context);
    litehtml::element::ptr root = document ? document->root() : nullptr;
    if (!root) return page;
    page.hasRootElement = true;
    page.innerText = Utf8ToGbk(InnerTextUtf8(root));
    page.frameSources = CollectFrames(root, container.Base());
  } catch (const std::exception&) {
    // The parser is not ours to harden: a page it chokes on reads as a page
    // without text rather than taking the program down.
    page = RenderedPage{};
    page.hasRootElement = true;
  }
  return page;
}

}  // namespace korvane
