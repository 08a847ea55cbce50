#include <algorithm>
#include <cctype>
#include <string>

#include "platform/html/page_render.h"

namespace korvane {
namespace {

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

}  // namespace korvane
