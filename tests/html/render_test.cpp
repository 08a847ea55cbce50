// Loading a page off the UI thread: addresses, charsets, stylesheets and
// their cache, frames and the limits that keep a bad page from hurting, and
// the document object the reader gets.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "platform/html/charset.h"
#include "platform/net/charset.h"
#include "platform/html/com_object.h"
#include "platform/html/page_loader.h"
#include "platform/html/stylesheet_cache.h"
#include "platform/html/url_resolve.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

// A made-up web: address -> body (with an optional Content-Type), and a record
// of what was asked.
class FakeWeb {
 public:
  void Page(const Text& url, std::string body, std::string contentType = {}) {
    pages_[url] = {std::move(body), std::move(contentType)};
  }
  // Records each request before the lookup, so Count and Requests include failed fetches too; an
  // address never given to Page gets a response with only error set, leaving ok false. The lock
  // guards that record, so a supersede predicate can call Count while a load is running.
  net::Response operator()(const net::Request& request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    net::Response response;
    auto it = pages_.find(request.url);
    if (it == pages_.end()) {
      response.error = "connection refused";
      return response;
    }
    response.ok = true;
    response.status = 200;
    response.effectiveUrl = request.url;
    response.rawHeaders = "HTTP/1.1 200 OK\r\n";
    // The Content-Type line is written only when the page was given one, so without it the charset
    // must come from the body or the default.
    if (!it->second.second.empty()) response.rawHeaders += "Content-Type: " + it->second.second + "\r\n";
    response.rawHeaders += "\r\n";
    // The body is handed over byte for byte, undecoded, so a charset test sees exactly the bytes
    // it registered.
    response.body.assign(it->second.first.begin(), it->second.first.end());
    return response;
  }
  // Counts every request for exactly this address, answered or not: a missing stylesheet asked for
  // on two loads gives 2.
  int Count(const Text& url) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& r : requests_) n += r.url == url;
    return n;
  }
  // Returns a copy taken under the lock, so the caller can iterate it while fetches go on.
  std::vector<net::Request> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  // Address to (body, Content-Type); a second Page call for the same address replaces the entry,
  // which is how a test makes a missing sheet appear later.
  std::map<Text, std::pair<std::string, std::string>> pages_;
  mutable std::mutex mutex_;
  std::vector<net::Request> requests_;
};

// std::ref makes the loader call this very FakeWeb, so its request record is the one the test
// reads; the predicate never reports the load as superseded.
LoadedPage Load(FakeWeb& web, const Text& url, const LoadLimits& limits = {}) {
  return LoadPage(url, limits, std::ref(web), [] { return false; });
}

// The base's last segment, home.php, is dropped, so plain relative references land in /forum/; a
// query or fragment alone keeps the whole path.
TEST(ResolveUrl, ResolvesAsABrowserDoes) {
  const char* base = "http://bbs.example/forum/home.php?mod=space";
  struct Case {
    const char* reference;
    const char* expected;
  } cases[] = {
      {"data/cache/style.css", "http://bbs.example/forum/data/cache/style.css"},
      {"/static/a.css", "http://bbs.example/static/a.css"},
      {"../static/a.css?v=2", "http://bbs.example/static/a.css?v=2"},
      {"./a/./b/../c.css", "http://bbs.example/forum/a/c.css"},
      {"//cdn.example/x.css", "http://cdn.example/x.css"},
      {"?mod=profile", "http://bbs.example/forum/home.php?mod=profile"},
      {"#top", "http://bbs.example/forum/home.php?mod=space#top"},
      {"  frame.html \n", "http://bbs.example/forum/frame.html"},
      {"https://other.example/p", "https://other.example/p"},
      {"javascript:void(0)", "javascript:void(0)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveUrl(base, c.reference), c.expected) << c.reference;
  // A base with no path acts as if its path were "/".
  EXPECT_EQ(ResolveUrl("http://bbs.example", "a.css"), "http://bbs.example/a.css");
  EXPECT_EQ(WithoutFragment("http://a/b?c#d"), "http://a/b?c");
}

// The header charset is asked for first, then a <meta> in the body, and GBK is used when neither
// names one.
TEST(PageCharset, HeaderThenMetaThenGbk) {
  EXPECT_EQ(net::HeaderCharset("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n"), "utf-8");
  // After a redirect the last answer's header counts.
  EXPECT_EQ(net::HeaderCharset("HTTP/1.1 302 Found\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
                               "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=\"gb2312\"\r\n\r\n"),
            "gb2312");
  // A Content-Type without a charset parameter gives an empty result, which sends the reader on to
  // the body.
  EXPECT_EQ(net::HeaderCharset("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n"), "");
  EXPECT_EQ(net::DeclaredCharset("", "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />"), "gbk");
  EXPECT_EQ(net::DeclaredCharset("", "<META CHARSET='UTF-8'>"), "utf-8");
  // "charset=" in ordinary body text is not a declaration; only a <meta> counts.
  EXPECT_EQ(net::DeclaredCharset("", "<html><body>charset=utf-8</body>"), "");
  EXPECT_EQ(CharsetFromCss("@charset \"GBK\";\n.a{}"), "gbk");
  // The engine reads a page's charset as the page fetch does: a <meta> after
  // a long comment still counts, and so does a blank around "=".
  EXPECT_EQ(net::DeclaredCharset("", "<!--" + std::string(5000, 'x') + "--><meta charset = utf-8>"), "utf-8");

  // (Literals here are GBK, as everywhere in the program.)
  const std::string gbk = "论坛";
  // DecodeToUtf8 takes GBK when the charset is empty, treats gb2312 the same way, lets a UTF-8
  // byte-order mark override the declared charset, maps Latin-1 0xE9 to C3 A9, and falls back to
  // GBK for an unknown name.
  const std::string utf8 = GbkToUtf8(gbk);
  EXPECT_EQ(DecodeToUtf8(gbk, ""), utf8);
  EXPECT_EQ(DecodeToUtf8(gbk, "gb2312"), utf8);
  EXPECT_EQ(DecodeToUtf8("\xEF\xBB\xBF" + utf8, "gbk"), utf8);  // the mark wins
  EXPECT_EQ(DecodeToUtf8("caf\xE9", "iso-8859-1"), "caf\xC3\xA9");
  EXPECT_EQ(DecodeToUtf8(gbk, "no-such-charset"), utf8);
}

// The only declaration here is the header's charset=utf-8, with no <meta>, so the UTF-8 reading
// must come from the response headers.
TEST(PageCharset, AUtf8PageDeclaredInItsHeaderIsReadAsUtf8) {
  FakeWeb web;
  web.Page("http://bbs.example/u.html", GbkToUtf8("<p>论坛 ") + "caf\xC3\xA9 \xF0\x9F\x98\x80</p>",
           "text/html; charset=utf-8");
  LoadedPage page = Load(web, "http://bbs.example/u.html");
  // GBK has the pinyin letter, not the emoji.
  EXPECT_EQ(page.top->InnerText(), "论坛 caf\xA8\xA6 ?");
}

TEST(PageAddress, OnlyWebAddressesAreFetched) {
  FakeWeb web;
  web.Page("http://bbs.example/p.html", "<p>页</p>");
  // An address without a scheme is taken as the web address an address bar
  // would make of it.
  LoadedPage bare = Load(web, "bbs.example/p.html");
  EXPECT_TRUE(bare.answered);
  EXPECT_EQ(bare.top->Address(), "bbs.example/p.html");
  EXPECT_EQ(bare.top->InnerText(), "页");

  // None of these is fetched: each gives answered false and a document without a root element, and
  // the single request recorded below is the bare address from above.
  for (const char* address : {"file:///etc/passwd", "ftp://bbs.example/x", "javascript:alert(1)"}) {
    LoadedPage page = Load(web, address);
    EXPECT_FALSE(page.answered) << address;
    EXPECT_FALSE(page.top->HasRootElement()) << address;
  }
  EXPECT_EQ(web.Requests().size(), 1u);

  // about:blank is answered without a fetch and has a root element with no text, unlike a failed
  // load, which has no root at all.
  LoadedPage blank = Load(web, "about:blank");
  EXPECT_TRUE(blank.answered);
  EXPECT_TRUE(blank.top->HasRootElement());
  EXPECT_EQ(blank.top->InnerText(), "");
}

TEST(PageAddress, NoAnswerGivesABlankDocument) {
  FakeWeb web;
  LoadedPage page = Load(web, "http://down.example/");
  EXPECT_FALSE(page.answered);
  ASSERT_TRUE(page.top);
  // Even with no answer, top is a document object and never null, so readers need no null check.
  EXPECT_FALSE(page.top->HasRootElement());
  ASSERT_EQ(web.Requests().size(), 1u);
  // The page fetch carries the document size limit in maxBodyBytes, so a fetcher can stop reading
  // early.
  EXPECT_EQ(web.Requests()[0].maxBodyBytes, LoadLimits{}.maxDocumentBytes);
}

TEST(PageStylesheets, AreFetchedOnceAndAFailedOneIsTriedAgain) {
  // The stylesheet cache outlives a single load, so it is cleared to keep requests from earlier
  // tests out of the counts.
  ClearStylesheetCache();
  FakeWeb web;
  const char* html =
      "<link rel=stylesheet href=s/ok.css><link rel=stylesheet href=s/late.css>"
      "<p class=a>甲</p><p class=b>乙</p>";
  web.Page("http://bbs.example/p.html", html);
  web.Page("http://bbs.example/s/ok.css", ".a{display:none}");
  Load(web, "http://bbs.example/p.html");
  // Second load: ok.css comes from the cache, late.css is asked for again because its failed fetch
  // was not cached, and only .a is hidden, leaving "乙".
  EXPECT_EQ(Load(web, "http://bbs.example/p.html").top->InnerText(), "乙");
  EXPECT_EQ(web.Count("http://bbs.example/s/ok.css"), 1);
  EXPECT_EQ(web.Count("http://bbs.example/s/late.css"), 2);

  // Once the missing sheet can be had, the next load uses it.
  web.Page("http://bbs.example/s/late.css", ".b{display:none}");
  // Third load: late.css now answers and hides .b, and with .a also hidden no text is left.
  EXPECT_EQ(Load(web, "http://bbs.example/p.html").top->InnerText(), "");
}

TEST(PageStylesheets, ImportsResolveAgainstTheirSheetAndTheSizeIsBounded) {
  ClearStylesheetCache();
  FakeWeb web;
  web.Page("http://bbs.example/forum/p.html",
           "<link rel=stylesheet href=css/main.css><p class=a>甲</p><p class=b>乙</p>");
  // The import inside css/main.css resolves against that sheet's own address, giving
  // css/parts/hide.css, not a path relative to the page.
  web.Page("http://bbs.example/forum/css/main.css", "@import url(\"parts/hide.css\");\n.b{color:red}");
  web.Page("http://bbs.example/forum/css/parts/hide.css", ".a{display:none}");
  LoadedPage page = Load(web, "http://bbs.example/forum/p.html");
  EXPECT_EQ(page.top->InnerText(), "乙");
  // Every .css request, the imported one included, carries the stylesheet size limit, not the
  // document limit.
  for (const net::Request& r : web.Requests()) {
    if (r.url.ends_with(".css")) {
      EXPECT_EQ(r.maxBodyBytes, LoadLimits{}.maxStylesheetBytes) << r.url;
    }
  }
}

TEST(PageStylesheets, ASlowSheetCannotOutlastTheNavigationsBudget) {
  ClearStylesheetCache();
  FakeWeb web;
  web.Page("http://bbs.example/p.html",
           "<link rel=stylesheet href=slow1.css><link rel=stylesheet href=slow2.css><p>正文</p>");
  std::vector<std::chrono::seconds> timeouts;
  // Pages pass through to the fake web; each sheet fetch is recorded with its timeout, sleeps 1.1
  // s and returns an empty Response (ok false).
  auto slow = [&](const net::Request& r) {
    if (r.url.ends_with(".css")) {
      timeouts.push_back(r.timeout);
      std::this_thread::sleep_for(1100ms);  // as if it ran into its time-out
      return net::Response{};
    }
    return web(r);
  };
  LoadLimits limits;
  limits.loadBudget = 2s;
  LoadedPage page = LoadPage("http://bbs.example/p.html", limits, slow, [] { return false; });
  // Sheets that fail or run out of time do not cost the page its text.
  EXPECT_EQ(page.top->InnerText(), "正文");
  // The first sheet got what was left of the budget, the second nothing.
  ASSERT_EQ(timeouts.size(), 1u);
  // Only one entry means the second sheet was never requested once the first had used up part of
  // the 2 s budget.
  EXPECT_LE(timeouts[0], 2s);
}

// Expected frames, in completion order: a1 before its parent a, the hidden b.html still loaded, an
// iframe without src as about:blank, and gone.html with no answer. The javascript: src gives no
// entry, so five frames in all.
TEST(PageFrames, CompleteInnermostFirstAndTheTopLast) {
  FakeWeb web;
  web.Page("http://bbs.example/top.html",
           "<p>顶层</p><iframe src=a.html></iframe><div style=display:none><iframe src=b.html></iframe></div>"
           "<iframe></iframe><iframe src=\"javascript:false\"></iframe><iframe src=gone.html></iframe>");
  web.Page("http://bbs.example/a.html", "<p>框架甲</p><iframe src=a1.html></iframe>");
  web.Page("http://bbs.example/a1.html", "<p>框架甲一</p>");
  web.Page("http://bbs.example/b.html", "<p>框架乙</p>");
  LoadedPage page = Load(web, "http://bbs.example/top.html");
  ASSERT_TRUE(page.answered);
  std::vector<Text> order;
  for (const LoadedFrame& f : page.frames) order.push_back(f.address);
  EXPECT_EQ(order, (std::vector<Text>{"http://bbs.example/a1.html", "http://bbs.example/a.html",
                                      "http://bbs.example/b.html", "about:blank",
                                      "http://bbs.example/gone.html"}));
  // frames[0] is a1.html, the innermost frame, which completes first.
  EXPECT_EQ(page.frames[0].document->InnerText(), "框架甲一");
  // A frame that got no answer still completes, with an empty page.
  EXPECT_FALSE(page.frames[4].document->HasRootElement());
  // Frame documents are not part of the page text.
  EXPECT_EQ(page.top->InnerText(), "顶层");
}

TEST(PageFrames, AreBoundedInNumberAndDepth) {
  FakeWeb web;
  std::string many;
  // Forty iframes, each loading self.html, which embeds itself again, so both the count and the
  // depth would grow without bound.
  for (int i = 0; i < 40; ++i) many += "<iframe src=self.html></iframe>";
  web.Page("http://bbs.example/many.html", many);
  web.Page("http://bbs.example/self.html", "<iframe src=self.html></iframe>");
  // Sixteen frames in total, however many the markup asks for.
  EXPECT_EQ(Load(web, "http://bbs.example/many.html").frames.size(), 16u);

  web.Page("http://bbs.example/deep.html", "<iframe src=self.html></iframe>");
  LoadedPage deep = Load(web, "http://bbs.example/deep.html");
  // deep.html, then self.html nested twice more: three levels below the top before the nesting
  // stops.
  EXPECT_EQ(deep.frames.size(), 3u);  // three levels below the top, no more
}

TEST(PageLimits, ADeeplyNestedPageLoadsAsAPageThatFailed) {
  FakeWeb web;
  std::string deep = "<p>前</p>";
  // 200000 unclosed <div> tags go past the nesting limit; the server did answer, yet the result is
  // the same as an unanswered load, with no root element.
  for (int i = 0; i < 200000; ++i) deep += "<div>";
  deep += "深";
  web.Page("http://bbs.example/deep.html", deep);
  LoadedPage page = Load(web, "http://bbs.example/deep.html");
  EXPECT_FALSE(page.answered);
  EXPECT_FALSE(page.top->HasRootElement());

  // Sloppy but ordinary markup (unclosed paragraphs and items) is parsed.
  std::string sloppy = "<ul>";
  // Each <li> closes the open <p> and the <li> before it, so the nesting stays shallow and 2000
  // items parse.
  for (int i = 0; i < 2000; ++i) sloppy += "<li><p>项";
  web.Page("http://bbs.example/sloppy.html", sloppy + "</ul>");
  EXPECT_NE(Load(web, "http://bbs.example/sloppy.html").top->InnerText(), "");
}

TEST(PageLimits, ASupersededLoadStopsFetching) {
  FakeWeb web;
  web.Page("http://bbs.example/top.html", "<iframe src=a.html></iframe><iframe src=b.html></iframe>");
  web.Page("http://bbs.example/a.html", "a");
  web.Page("http://bbs.example/b.html", "b");
  // Superseded once the first frame is in.
  LoadPage("http://bbs.example/top.html", LoadLimits{}, std::ref(web),
           [&] { return web.Count("http://bbs.example/a.html") > 0; });
  EXPECT_EQ(web.Count("http://bbs.example/a.html"), 1);
  EXPECT_EQ(web.Count("http://bbs.example/b.html"), 0);
}

TEST(DocumentObject, TheKeyLeadsBackToTheLiveDocumentOnly) {
  FakeWeb web;
  web.Page("http://bbs.example/p.html", "<p>正文</p>");
  auto document = Load(web, "http://bbs.example/p.html").top;
  // The key is nonzero and the same each time for one document, so two answers for one page point
  // to one object.
  const std::intptr_t key = LresultFromObject(document);
  EXPECT_NE(key, 0);
  EXPECT_EQ(LresultFromObject(document), key);

  ComObject object;
  // Asked for IID_IHTMLDocument2, a live key gives S_OK and fills object with the document.
  EXPECT_EQ(ObjectFromLresult(key, IID_IHTMLDocument2, 0, object), S_OK);
  EXPECT_EQ(ComReadText(ComReadObject(object, "documentElement"), "innerText"), "正文");
  // Member names are not case-sensitive; unknown members and members of the
  // wrong kind read as empty.
  EXPECT_EQ(ComReadText(ComReadObject(object, "DOCUMENTELEMENT"), "INNERTEXT"), "正文");
  EXPECT_TRUE(ComReadObject(object, "body").IsEmpty());
  // documentElement is an object member, so reading it as text gives "".
  EXPECT_EQ(ComReadText(object, "documentElement"), "");

  ComObject other;
  // An interface id other than IID_IHTMLDocument2 gives E_NOINTERFACE and leaves other empty.
  EXPECT_EQ(ObjectFromLresult(key, "{00000000-0000-0000-C000-000000000046}", 0, other), E_NOINTERFACE);
  EXPECT_TRUE(other.IsEmpty());
  // Key 0 is refused as E_INVALIDARG.
  EXPECT_EQ(ObjectFromLresult(0, IID_IHTMLDocument2, 0, other), E_INVALIDARG);

  // Once nothing holds the document its key is stale.
  ComClear(object);
  document.reset();
  EXPECT_EQ(ObjectFromLresult(key, IID_IHTMLDocument2, 0, other), E_INVALIDARG);
  EXPECT_TRUE(other.IsEmpty());
}

}  // namespace
}  // namespace korvane
