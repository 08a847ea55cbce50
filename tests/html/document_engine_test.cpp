// The engine behind the viewers, on the headless runtime: page-complete
// events per frame and then the top, the address each reports, the
// not-connected marker, reloads, superseded loads, units destroyed while a
// load runs, and the document the page-text reader gets from the viewer.

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/headless/headless_loop.h"
#include "platform/html/document_engine.h"
#include "platform/html/stylesheet_cache.h"
#include "platform/runtime/runtime.h"
#include "web/page_text_reader.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

constexpr WindowId kWindow = 1;
constexpr UnitRef kViewer{kWindow, 1, UnitType::HtmlViewer};
constexpr UnitRef kBrowser{kWindow, 2, UnitType::WebBrowser};

WindowDesign ViewerWindow() {
  WindowDesign w;
  w.id = kWindow;
  w.name = "Viewers";
  w.rect = {0, 0, 400, 300};
  UnitDesign viewer;
  viewer.ref = kViewer;
  viewer.name = "viewer";
  viewer.events = {{EventKind::DocumentComplete, "ViewerLoaded"}};
  UnitDesign browser;
  browser.ref = kBrowser;
  browser.name = "browser";
  browser.events = {{EventKind::NavigateComplete, "BrowserNavigated"}};
  w.units = {viewer, browser};
  return w;
}

// In-memory pages; an address can be held back until the test lets it go.
class GatedWeb {
 public:
  // Served as UTF-8, as a page that says so in its header.
  void Page(const Text& url, const Text& gbk) {
    std::lock_guard lock(mutex_);
    pages_[url] = GbkToUtf8(gbk);
  }
  void Hold(const Text& url) {
    std::lock_guard lock(mutex_);
    held_.insert(url);
  }
  void ReleaseAll() {
    {
      std::lock_guard lock(mutex_);
      held_.clear();
    }
    cv_.notify_all();
  }
  bool Asked(const Text& url) {
    std::lock_guard lock(mutex_);
    return asked_.contains(url);
  }
  net::Response Fetch(const net::Request& request) {
    std::unique_lock lock(mutex_);
    asked_.insert(request.url);
    cv_.wait(lock, [&] { return !held_.contains(request.url); });
    net::Response response;
    auto it = pages_.find(request.url);
    if (it == pages_.end()) return response;  // no answer
    response.ok = true;
    response.status = 200;
    response.rawHeaders = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n";
    response.effectiveUrl = request.url;
    response.body.assign(it->second.begin(), it->second.end());
    return response;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::map<Text, std::string> pages_;
  std::set<Text> held_;
  std::set<Text> asked_;
};

// A page whose styling would take the better part of an hour: each of its
// 80,000 elements against 250 rules of a thousand :not arguments, none of
// which a shortcut passes over. It links a sheet, so that a test sees its
// render begin.
Text EndlessPage() {
  std::string css;
  for (int rule = 0; rule < 250; ++rule) {
    css += "*:not(";
    for (int i = 0; i < 1000; ++i) css += "b,";
    css += "b){display:inline}";
  }
  std::string page = "<link rel=stylesheet href=begun.css><style>" + css + "</style><div>";
  for (int i = 0; i < 80000; ++i) page += "<i>字</i>";
  return page + "</div>";
}
constexpr char kEndless[] = "http://bbs.example/endless.html";
constexpr char kRenderBegun[] = "http://bbs.example/begun.css";

// A loader thread still touches the loop for a moment after it signalled its
// end; the loop must outlive that.
void WaitForLoaderThreads() {
  while (RunningDocumentLoaders() > 0) std::this_thread::sleep_for(1ms);
}

struct Seen {
  EventKind kind;
  Text address;  // the unit's Address during the event
  Text text;     // NavigateComplete's argument
};

class DocumentEngineTest : public ::testing::Test {
 protected:
  DocumentEngineTest() : rt(loop) {
    SetCurrentRuntime(&rt);
    CreateDocumentObject();
    UseLimits(LoadLimits{});
    rt.RegisterDesign(design);
    rt.BindRoutine("ViewerLoaded", [this](Event& e) { Record(kViewer, e); });
    rt.BindRoutine("BrowserNavigated", [this](Event& e) { Record(kBrowser, e); });
    rt.LoadWindow(kWindow);
  }

  ~DocumentEngineTest() override {
    // No loader may outlive the loop it posts to.
    web.ReleaseAll();
    loop.RunUntil([this] { return loop.LiveWorkers() == 0; });
    WaitForLoaderThreads();
    ReleaseDocumentObject();
    SetCurrentRuntime(nullptr);
  }

  // For the units made from now on.
  void UseLimits(const LoadLimits& limits) {
    DocumentEngineOptions options;
    options.fetch = [this](const net::Request& r) { return web.Fetch(r); };
    options.limits = limits;
    rt.SetBrowserFactory(DocumentEngineFactory(options));
  }

  // The viewer again, with no step limit on its renders.
  void UseUnlimitedRenders() {
    LoadLimits limits;
    limits.render.maxSteps = UINT64_MAX;
    UseLimits(limits);
    rt.DestroyWindow(kWindow, /*atOnce=*/true);
    rt.LoadWindow(kWindow);
  }

  void Record(UnitRef ref, Event& e) {
    seen.push_back({e.kind, U(ref).Address(), e.text});
    if (onEvent) onEvent();
  }

  std::vector<Text> Addresses() const {
    std::vector<Text> out;
    for (const Seen& s : seen) out.push_back(s.address);
    return out;
  }

  void RunUntilEvents(std::size_t n) {
    loop.RunUntil([&] { return seen.size() >= n; });
  }

  void RunUntilLoadersEnd() {
    loop.RunUntil([this] { return loop.LiveWorkers() == 0; });
  }

  Text ViewerText() {
    AcquirePageDocument(U(kViewer).Handle());
    return GetPageText();
  }

  GatedWeb web;
  WindowDesign design = ViewerWindow();
  HeadlessLoop loop{HeadlessLoop::Clock::Virtual};
  Runtime rt;
  std::vector<Seen> seen;
  std::function<void()> onEvent;
};

TEST_F(DocumentEngineTest, EachFrameCompletesWithItsAddressAndThenTheTop) {
  web.Page("http://bbs.example/top.html",
           "<p>顶层页</p><iframe src=\"a.html\"></iframe><iframe src=\"b.html\"></iframe>");
  web.Page("http://bbs.example/a.html", "<p>甲</p>");
  web.Page("http://bbs.example/b.html", "<p>乙</p>");
  std::vector<Text> textsDuringEvents;
  onEvent = [&] { textsDuringEvents.push_back(ViewerText()); };

  U(kViewer).SetAddress("http://bbs.example/top.html");
  EXPECT_TRUE(seen.empty());  // never inside the write
  RunUntilEvents(3);
  EXPECT_EQ(Addresses(), (std::vector<Text>{"http://bbs.example/a.html", "http://bbs.example/b.html",
                                            "http://bbs.example/top.html"}));
  for (const Seen& s : seen) EXPECT_EQ(s.kind, EventKind::DocumentComplete);
  // The new page is in place from the first frame's event on.
  EXPECT_EQ(textsDuringEvents, std::vector<Text>(3, Text("顶层页")));
  EXPECT_EQ(U(kViewer).Address(), "http://bbs.example/top.html");
  RunUntilLoadersEnd();
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(DocumentEngineTest, TheNotConnectedMarkerEndsTheLoadAndCompletesAsItself) {
  web.Page("http://bbs.example/slow.html", "<p>慢页</p><iframe src=a.html></iframe>");
  web.Hold("http://bbs.example/slow.html");
  U(kViewer).SetAddress("http://bbs.example/slow.html");
  U(kViewer).SetAddress("1");
  EXPECT_EQ(U(kViewer).Address(), "1");
  RunUntilEvents(1);
  web.ReleaseAll();
  RunUntilLoadersEnd();
  loop.ProcessPendingEvents();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].address, "1");
  EXPECT_EQ(ViewerText(), "");
}

TEST_F(DocumentEngineTest, ANewNavigationSupersedesTheOneUnderWay) {
  web.Page("http://bbs.example/old.html", "<p>旧</p>");
  web.Page("http://bbs.example/new.html", "<p>新</p>");
  web.Hold("http://bbs.example/old.html");
  U(kViewer).SetAddress("http://bbs.example/old.html");
  U(kViewer).SetAddress("http://bbs.example/new.html");
  RunUntilEvents(1);
  web.ReleaseAll();
  RunUntilLoadersEnd();
  loop.ProcessPendingEvents();
  EXPECT_EQ(Addresses(), std::vector<Text>{"http://bbs.example/new.html"});
  EXPECT_EQ(ViewerText(), "新");
}

TEST_F(DocumentEngineTest, ReloadLoadsTheCurrentPageAgain) {
  web.Page("http://bbs.example/p.html", "<p>第一次</p>");
  U(kViewer).SetAddress("http://bbs.example/p.html");
  RunUntilEvents(1);
  EXPECT_EQ(ViewerText(), "第一次");
  web.Page("http://bbs.example/p.html", "<p>第二次</p>");
  U(kViewer).Browser()->Reload();  // HtmlViewerCommand kReload
  RunUntilEvents(2);
  EXPECT_EQ(Addresses(), std::vector<Text>(2, "http://bbs.example/p.html"));
  EXPECT_EQ(ViewerText(), "第二次");
}

TEST_F(DocumentEngineTest, AHandlerThatNavigatesEndsTheOldPagesEvents) {
  web.Page("http://bbs.example/top.html", "<iframe src=a.html></iframe><iframe src=b.html></iframe>");
  web.Page("http://bbs.example/a.html", "甲");
  web.Page("http://bbs.example/b.html", "乙");
  onEvent = [&] {
    if (seen.size() == 1) U(kViewer).SetAddress("1");
  };
  U(kViewer).SetAddress("http://bbs.example/top.html");
  RunUntilEvents(2);
  RunUntilLoadersEnd();
  loop.ProcessPendingEvents();
  EXPECT_EQ(Addresses(), (std::vector<Text>{"http://bbs.example/a.html", "1"}));
}

TEST_F(DocumentEngineTest, AUnitDestroyedDuringOrBeforeCompletionHearsNothingMore) {
  web.Page("http://bbs.example/top.html", "<iframe src=a.html></iframe><iframe src=b.html></iframe>");
  web.Page("http://bbs.example/a.html", "甲");
  web.Page("http://bbs.example/b.html", "乙");
  onEvent = [&] { rt.DestroyWindow(kWindow, /*atOnce=*/true); };
  U(kViewer).SetAddress("http://bbs.example/top.html");
  RunUntilEvents(1);
  RunUntilLoadersEnd();
  loop.ProcessPendingEvents();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_FALSE(rt.IsLoaded(kWindow));

  // Destroyed while the loader still waits for the page.
  seen.clear();
  onEvent = nullptr;
  rt.LoadWindow(kWindow);
  web.Hold("http://bbs.example/top.html");
  U(kViewer).SetAddress("http://bbs.example/top.html");
  rt.DestroyWindow(kWindow, true);
  web.ReleaseAll();
  RunUntilLoadersEnd();
  loop.ProcessPendingEvents();
  EXPECT_TRUE(seen.empty());
}

TEST_F(DocumentEngineTest, APageThatGetsNoAnswerCompletesNothing) {
  web.Page("http://bbs.example/p.html", "<p>旧页</p>");
  U(kViewer).SetAddress("http://bbs.example/p.html");
  RunUntilEvents(1);
  U(kViewer).SetAddress("http://unreachable.example/");
  RunUntilLoadersEnd();
  loop.ProcessPendingEvents();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(U(kViewer).Address(), "http://unreachable.example/");
  // The old page is gone all the same.
  EXPECT_TRUE(AcquirePageDocument(U(kViewer).Handle()));
  EXPECT_EQ(GetPageText(), "");
}

TEST_F(DocumentEngineTest, APageThatRunsOutOfRenderStepsCompletesNothing) {
  web.Page("http://bbs.example/p.html", "<p>旧页</p>");
  U(kViewer).SetAddress("http://bbs.example/p.html");
  RunUntilEvents(1);
  LoadLimits limits;
  limits.render.maxSteps = 100'000;
  UseLimits(limits);
  rt.DestroyWindow(kWindow, /*atOnce=*/true);
  rt.LoadWindow(kWindow);
  web.Page(kEndless, EndlessPage());
  U(kViewer).SetAddress(kEndless);
  RunUntilLoadersEnd();
  loop.ProcessPendingEvents();
  // As a page that got no answer: no event, and the old page is gone.
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(ViewerText(), "");
}

TEST_F(DocumentEngineTest, ARenderEndsOnceItsViewerMovesOn) {
  UseUnlimitedRenders();
  web.Page(kEndless, EndlessPage());
  web.Page("http://bbs.example/next.html", "<p>下一页</p>");
  U(kViewer).SetAddress(kEndless);
  U(kViewer).SetAddress("http://bbs.example/next.html");
  RunUntilEvents(1);
  // The endless render would hold its loader (and this wait) for hours.
  WaitForLoaderThreads();
  loop.ProcessPendingEvents();
  EXPECT_EQ(Addresses(), std::vector<Text>{"http://bbs.example/next.html"});
  EXPECT_EQ(ViewerText(), "下一页");
}

TEST_F(DocumentEngineTest, TheExitDoesNotWaitForARender) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        UseUnlimitedRenders();
        web.Page(kEndless, EndlessPage());
        U(kViewer).SetAddress(kEndless);
        for (int i = 0; i < 10000 && !web.Asked(kRenderBegun); ++i) std::this_thread::sleep_for(1ms);
        // The loader pool goes with the other statics of the process.
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DocumentEngineTest, BeforeItsFirstPageAViewerHasNoDocument) {
  EXPECT_FALSE(AcquirePageDocument(U(kViewer).Handle()));
  EXPECT_TRUE(PageDocumentObject.IsEmpty());
}

TEST_F(DocumentEngineTest, AWebBrowserUnitReportsOneNavigateComplete) {
  web.Page("http://bbs.example/login.html", "<p>登录</p><iframe src=a.html></iframe>");
  web.Page("http://bbs.example/a.html", "甲");
  U(kBrowser).SetAddress("http://bbs.example/login.html");
  RunUntilEvents(1);
  RunUntilLoadersEnd();
  loop.ProcessPendingEvents();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, EventKind::NavigateComplete);
  EXPECT_EQ(seen[0].text, "http://bbs.example/login.html");
  AcquirePageDocument(U(kBrowser).Handle());
  EXPECT_EQ(GetPageText(), "登录");
}

// Over real HTTP with the net layer's transfer: a forum page whose stylesheet
// is missing or hangs still completes, with the user-agent styles.
class DocumentEngineOverHttp : public ::testing::Test {
 protected:
  DocumentEngineOverHttp() : rt(loop) {
    SetCurrentRuntime(&rt);
    ClearStylesheetCache();
    server.Get("/profile.html", [](const httplib::Request&, httplib::Response& res) {
      const std::string page = (
          "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
          "<link rel=stylesheet href=\"/css/hangs.css\"><link rel=stylesheet href=\"/css/missing.css\">"
          "<link rel=stylesheet href=\"/css/forum.css\"></head>"
          "<body><ul class=pf_l><li>注册时间</li>\n<li>最后访问</li></ul></body></html>");
      res.set_content(page, "text/html");
    });
    server.Get("/css/forum.css", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(".pf_l li{float:left;width:300px;}", "text/css");
    });
    server.Get("/css/hangs.css", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex);
      cv.wait_for(lock, 10s, [this] { return stopping; });
      res.set_content(".pf_l li{display:none}", "text/css");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
    DocumentEngineOptions options;  // the real transfer
    options.limits.stylesheetTimeout = 1s;
    rt.SetBrowserFactory(DocumentEngineFactory(options));
    rt.RegisterDesign(design);
    loop.SetWorkerGrace(20s);
    rt.BindRoutine("ViewerLoaded", [this](Event&) { ++loaded; });
    rt.LoadWindow(kWindow);
  }
  ~DocumentEngineOverHttp() override {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    cv.notify_all();
    loop.SetWorkerGrace(20s);
    loop.RunUntil([this] { return loop.LiveWorkers() == 0; });
    WaitForLoaderThreads();
    server.stop();
    thread.join();
    ReleaseDocumentObject();
    SetCurrentRuntime(nullptr);
  }

  Text Base() const { return "http://127.0.0.1:" + std::to_string(port); }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable cv;
  bool stopping = false;
  WindowDesign design = ViewerWindow();
  HeadlessLoop loop{HeadlessLoop::Clock::Virtual};
  Runtime rt;
  int loaded = 0;
};

TEST_F(DocumentEngineOverHttp, AStylesheetThatCannotBeFetchedLeavesTheOthersInForce) {
  U(kViewer).SetAddress(Base() + "/profile.html");
  loop.RunUntil([this] { return loaded > 0 || loop.LiveWorkers() == 0; });
  loop.ProcessPendingEvents();
  ASSERT_EQ(loaded, 1);
  AcquirePageDocument(U(kViewer).Handle());
  // The hanging sheet would have hidden the items; the missing one is an
  // error page; the forum's own sheet floats them onto one line.
  EXPECT_EQ(GetPageText(), "注册时间 最后访问");
}

}  // namespace
}  // namespace korvane
