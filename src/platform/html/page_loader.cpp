#include "platform/html/page_loader.h"

#include <algorithm>
#include <cstdio>

#include "platform/html/charset.h"
#include "platform/net/charset.h"
#include "platform/html/stylesheet_cache.h"
#include "platform/html/url_resolve.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

class Loader {
 public:
  Loader(const LoadLimits& limits, const Fetcher& fetch, const std::function<bool()>& cancelled)
      : limits_(limits), fetch_(fetch), cancelled_(cancelled),
        deadline_(Clock::now() + limits.loadBudget) {}

  LoadedPage Run(const Text& address) {
    LoadedPage page;
    std::vector<Text> frameSources;
    page.top = LoadDocument(address, &page.answered, &frameSources);
    if (page.answered) LoadFrames(frameSources, 1, page.frames);
    return page;
  }

 private:
  // A document and the addresses of its frames; a blank document when it got
  // no answer.
  std::shared_ptr<HtmlDocument> LoadDocument(const Text& address, bool* answered,
                                             std::vector<Text>* frames) {
    *answered = false;
    Text url = address;
    Text scheme = UrlScheme(url);
    if (url == "about:blank") {
      *answered = true;
      return HtmlDocument::Parsed(address, {});
    }
    if (scheme.empty()) {
      // What an address bar does with "host/path".
      url = "http://" + url;
      scheme = "http";
    }
    // Only the web: an address taken from a page must not read local files.
    if (scheme != "http" && scheme != "https") return HtmlDocument::Blank(address);

    net::Request request;
    request.url = WithoutFragment(url);
    if (!TimeoutFor(limits_.documentTimeout, &request.timeout)) return HtmlDocument::Blank(address);
    request.maxBodyBytes = limits_.maxDocumentBytes;
    const net::Response response = fetch_(request);
    if (!response.ok) return HtmlDocument::Blank(address);
    *answered = true;

    const std::string_view body(reinterpret_cast<const char*>(response.body.data()), response.body.size());
    const Text charset = net::DeclaredCharset(response.rawHeaders, body);
    charset_ = charset;
    const Text base = response.effectiveUrl.empty() ? request.url : response.effectiveUrl;
    RenderedPage rendered = RenderPage(
        DecodeToUtf8(body, charset), base,
        ParsedStylesheetSource([this](const Text& sheetUrl) { return Stylesheet(sheetUrl); }), limits_.render,
        cancelled_);
    if (rendered.abandoned) {
      // Not parsed, refused, out of steps, or nobody waits for it: a page
      // that failed to load. Only the last goes without a word.
      if (!rendered.failure.empty()) {
        std::fprintf(stderr, "korvane: %s failed to load: %s\n", GbkToUtf8(address).c_str(), rendered.failure.c_str());
      }
      *answered = false;
      return HtmlDocument::Blank(address);
    }
    *frames = std::move(rendered.frameSources);
    if (!rendered.hasRootElement) return HtmlDocument::Blank(address);
    return HtmlDocument::Parsed(address, std::move(rendered.innerText));
  }

  void LoadFrames(const std::vector<Text>& sources, int depth, std::vector<LoadedFrame>& out) {
    if (depth > limits_.maxFrameDepth) return;
    for (const Text& source : sources) {
      if (framesLeft_ <= 0 || cancelled_()) return;
      const Text scheme = UrlScheme(source);
      if (source != "about:blank" && scheme != "http" && scheme != "https") continue;
      --framesLeft_;
      bool answered = false;
      std::vector<Text> inner;
      std::shared_ptr<HtmlDocument> document = LoadDocument(source, &answered, &inner);
      // A frame that got no answer still completes, with an empty page, as
      // a browser's frame completes with its error page.
      if (answered) LoadFrames(inner, depth + 1, out);
      out.push_back(LoadedFrame{source, std::move(document)});
    }
  }

  std::shared_ptr<const css::StyleSheet> Stylesheet(const Text& url) {
    if (auto cached = FindCachedStylesheet(url)) return cached;
    net::Request request;
    request.url = url;
    if (cancelled_() || !TimeoutFor(limits_.stylesheetTimeout, &request.timeout)) return nullptr;
    request.maxBodyBytes = limits_.maxStylesheetBytes;
    const net::Response response = fetch_(request);
    // An error page is not a stylesheet.
    if (!response.ok || response.status < 200 || response.status >= 300) return nullptr;
    const std::string_view body(reinterpret_cast<const char*>(response.body.data()), response.body.size());
    Text charset = net::HeaderCharset(response.rawHeaders);
    if (charset.empty()) charset = CharsetFromCss(body);
    if (charset.empty()) charset = charset_;
    std::shared_ptr<const css::StyleSheet> sheet = css::ParseStyleSheet(DecodeToUtf8(body, charset));
    StoreStylesheet(url, sheet);
    return sheet;
  }

  // The time-out for one fetch: its own limit, cut to what is left of the
  // navigation's budget. False when the budget is spent.
  bool TimeoutFor(std::chrono::seconds own, std::chrono::seconds* timeout) const {
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline_ - Clock::now());
    if (left < std::chrono::seconds(1)) return false;
    *timeout = std::min(own, left);
    return true;
  }

  const LoadLimits& limits_;
  const Fetcher& fetch_;
  const std::function<bool()>& cancelled_;
  const Clock::time_point deadline_;
  int framesLeft_ = limits_.maxFrames;
  Text charset_;  // of the document being parsed: the default for its sheets
};

}  // namespace

LoadedPage LoadPage(const Text& address, const LoadLimits& limits, const Fetcher& fetch,
                    const std::function<bool()>& cancelled) {
  return Loader(limits, fetch, cancelled).Run(address);
}

}  // namespace korvane
