// The login browser on Qt WebEngine: LoginWindow against the loopback forum,
// with the shared cookie store in step both ways.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <string>

#include "web/forum_pages.h"
#include "assistant/login_windows.h"
#include "forms/login_window.h"
#include "forms/main_window.h"
#include "gui_fixture.h"
#include "platform/html/document_engine.h"
#include "platform/net/cookie_store.h"
#include "platform/net/fetch.h"
#include "platform/qt/browser_factory.h"
#include "platform/qt/cookie_bridge.h"
#include "platform/qt/plugin_loader.h"
#include "platform/qt/qt_program.h"
#include "platform/qt/web_login_browser.h"
#include "test_forum.h"
#include "web/forum_settings.h"
#include "web/page_text_reader.h"

namespace korvane::testing {
namespace {

namespace m = forms::main_window;
namespace l = forms::login_window;

class LoginBrowserTest : public GuiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    // The shared store must never touch the developer's own cookie file.
    setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
    net::SharedCookies().UseFile((home.path() + QStringLiteral("/cookies")).toStdString());
    net::SharedCookies().Clear();
    GuiTest::SetUp();
    forum = std::make_unique<TestForum>();
    SetForumBaseAddress(forum->BaseAddress());
    runtime->SetBrowserFactory(QtBrowserFactory(DocumentEngineFactory(), {KORVANE_PLUGIN_DIR}));
    runtime->RegisterDesign(m::Design());
    runtime->RegisterDesign(l::Design());
    BindLoginRoutines(*runtime);
  }

  void TearDown() override {
    GuiTest::TearDown();
    forum.reset();
    net::SharedCookies().Clear();
  }

  WebLoginBrowser* Engine() { return dynamic_cast<WebLoginBrowser*>(U(l::超文本浏览框1).Browser()); }
  int LoginLoads() const { return Count("超文本浏览框1", EventKind::NavigateComplete); }
  int ViewerLoads() const { return Count("超文本浏览框1", EventKind::DocumentComplete); }

  // LoginWindow over MainWindow, as the program opens it but without
  // waiting for it to close, with its page loaded once.
  void OpenLoginWindow() {
    if (!runtime->IsLoaded(forms::kMainWindow)) {
      runtime->LoadWindow(forms::kMainWindow);
      ASSERT_TRUE(WaitFor([&] { return ViewerLoads() >= 1; })) << "the main viewer's first page";
    }
    runtime->LoadWindow(forms::kLoginWindow);
    ASSERT_TRUE(WaitFor([&] { return LoginLoads() >= 1; })) << "the login page never completed";
  }

  void RunScript(const QString& script) {
    bool done = false;
    Engine()->RunScript(script, [&](const QVariant&) { done = true; });
    ASSERT_TRUE(WaitFor([&] { return done; }, 5000));
  }

  std::optional<net::Cookie> Shared(const Text& name) {
    for (const net::Cookie& c : net::SharedCookies().List()) {
      if (c.name == name) return c;
    }
    return std::nullopt;
  }

  QTemporaryDir home;
  std::unique_ptr<TestForum> forum;
};

TEST_F(LoginBrowserTest, TheWebEngineLoadsOnlyWhenTheLoginWindowFirstOpens) {
  // ctest runs each case in a process of its own; run together, an earlier
  // case has loaded the engine already.
  if (WebEngineMapped()) GTEST_SKIP() << "an earlier test in this process loaded the engine";
  runtime->LoadWindow(forms::kMainWindow);
  ASSERT_TRUE(WaitFor([&] { return ViewerLoads() >= 1; })) << "the main viewer's first page";
  EXPECT_FALSE(WebEngineMapped()) << "the main window and its viewer need no web engine";
  OpenLoginWindow();
  EXPECT_TRUE(WebEngineMapped());
  ASSERT_NE(Engine(), nullptr);
  EXPECT_NE(FindText(Engine()->PageText(), "用户名"), -1);
}

TEST_F(LoginBrowserTest, AnEngineWithoutItsSandboxSaysSoOnce) {
  if (WebEngineMapped()) GTEST_SKIP() << "an earlier test in this process loaded the engine";
  if (!WebEngineSandboxIsOff()) GTEST_SKIP() << "the engine keeps its sandbox here";
  ::testing::internal::CaptureStderr();
  OpenLoginWindow();
  ASSERT_NE(LoadLoginWebEngine({KORVANE_PLUGIN_DIR}), nullptr);  // as the next login window would
  const std::string said = ::testing::internal::GetCapturedStderr();
  const std::string line = "korvane: the login browser runs without its sandbox\n";
  const std::size_t first = said.find(line);
  ASSERT_NE(first, std::string::npos) << said;
  EXPECT_EQ(said.find(line, first + 1), std::string::npos) << said;
}

TEST_F(LoginBrowserTest, TheMemberLogsInThroughTheFormAndTheProgramTakesItFromThere) {
  runtime->LoadWindow(forms::kMainWindow);
  ASSERT_TRUE(WaitFor([&] { return ViewerLoads() >= 1; })) << "the main viewer's first page";
  const int viewerLoadsBefore = ViewerLoads();

  // Inside the modal loop: once the login form shows, the member fills it in
  // and presses 登录 (the script does what typing and the click would).
  bool sawLoginPage = false, submitted = false, gaveUp = false;
  const auto started = std::chrono::steady_clock::now();
  QTimer member;
  QObject::connect(&member, &QTimer::timeout, [&] {
    if (!runtime->IsLoaded(forms::kLoginWindow)) return;
    if (std::chrono::steady_clock::now() - started > std::chrono::seconds(20)) {
      gaveUp = true;
      runtime->DestroyWindow(forms::kLoginWindow);
      return;
    }
    WebLoginBrowser* engine = Engine();
    if (submitted || !engine || FindText(engine->PageText(), "用户名") == -1) return;
    sawLoginPage = FindText(engine->PageText(), "登录") != -1;
    submitted = true;
    engine->RunScript(QStringLiteral(
        "document.getElementById('username').value = 'qorvix';"
        "document.getElementById('password').value = 'secret';"
        "document.getElementById('cookietime').checked = true;"
        "document.getElementById('loginform').submit();"));
  });
  member.start(50);
  // The login link's road: a modal load that returns once the window closed.
  runtime->LoadWindow(forms::kLoginWindow, forms::kMainWindow, /*modal=*/true);
  member.stop();

  ASSERT_FALSE(gaveUp) << "the window never saw the login";
  EXPECT_TRUE(sawLoginPage);
  ASSERT_EQ(forum->Logins().size(), 1u);
  EXPECT_TRUE(forum->Logins()[0].succeeded);
  EXPECT_TRUE(forum->Logins()[0].autoLogin);

  // The login lives in the shared store, persistent as the member asked.
  std::optional<net::Cookie> auth = Shared(forum->MemberCookieName());
  ASSERT_TRUE(auth.has_value());
  EXPECT_EQ(auth->value, forum->MemberCookieValue());
  EXPECT_EQ(auth->domain, "127.0.0.1");
  EXPECT_TRUE(auth->httpOnly);
  EXPECT_FALSE(auth->IsSession());

  // Every other request carries it.
  const Text profile = FetchPage(ProfilePage());
  EXPECT_NE(FindText(profile, "qorvix"), -1);
  EXPECT_EQ(FindText(profile, "请先登录后才能继续浏览"), -1);

  // The check reloaded the main viewer on its way out.
  EXPECT_TRUE(WaitFor([&] { return ViewerLoads() > viewerLoadsBefore; }));
}

TEST_F(LoginBrowserTest, NavigateCompleteComesOncePerLoadWithThePageTextAlreadyReadable) {
  std::vector<Text> texts, addresses;
  runtime->BindRoutine("CheckLoginAfterPageLoad", [&](Event& event) {
    AcquirePageDocument(U(l::超文本浏览框1).Handle());
    texts.push_back(GetPageText());
    addresses.push_back(event.text);
  });
  OpenLoginWindow();
  const Text second = ForumBaseAddress() + "/home.php?mod=space&do=profile&from=space";
  U(l::超文本浏览框1).SetAddress(second);
  ASSERT_TRUE(WaitFor([&] { return LoginLoads() >= 2; }));
  WaitFor([] { return false; }, 600);  // time for a stray second event

  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(addresses[0], LoginPage());
  EXPECT_NE(FindText(texts[0], "用户名"), -1) << "the login form's text, in GBK";
  EXPECT_NE(FindText(texts[0], "\r\n"), -1) << "lines end with CR LF";
  EXPECT_EQ(FindText(Utf8ToGbk(GbkToUtf8(texts[0])), "\n\n"), -1);
  EXPECT_EQ(addresses[1], second);
  EXPECT_NE(FindText(texts[1], "请先登录后才能继续浏览"), -1);
  EXPECT_EQ(U(l::超文本浏览框1).Address(), second);
}

TEST_F(LoginBrowserTest, TheStoresCookiesGoWithTheFirstRequestAndLaterChangesFollow) {
  net::Cookie early{"mb_early", "v42", "127.0.0.1", "/", 0, false, false};
  net::Cookie kept{"mb_kept", "k7", "127.0.0.1", "/", std::time(nullptr) + 3600, false, true};
  ASSERT_TRUE(net::SharedCookies().Add(early));
  ASSERT_TRUE(net::SharedCookies().Add(kept));
  OpenLoginWindow();
  std::vector<ReceivedRequest> requests = forum->RequestsTo("/member.php");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Cookie("mb_early"), "v42") << "before the first navigation";
  EXPECT_EQ(requests[0].Cookie("mb_kept"), "k7");

  // Later changes of the store: one added, one changed, one deleted.
  ASSERT_TRUE(net::SharedCookies().Add(net::Cookie{"mb_later", "L1", "127.0.0.1", "/", 0, false, false}));
  kept.value = "k8";
  ASSERT_TRUE(net::SharedCookies().Add(kept));
  early.expires = 1;
  ASSERT_TRUE(net::SharedCookies().Add(early));
  WaitFor([] { return false; }, 500);
  forum->ClearRecords();
  HtmlViewerCommand(l::超文本浏览框1, kReload);
  ASSERT_TRUE(WaitFor([&] { return LoginLoads() >= 2; }));
  requests = forum->RequestsTo("/member.php");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Cookie("mb_later"), "L1");
  EXPECT_EQ(requests[0].Cookie("mb_kept"), "k8");
  EXPECT_EQ(requests[0].Cookie("mb_early"), "");

  // Nothing bounces: the copies the browser confirmed change nothing more.
  const std::uint64_t version = net::SharedCookies().Version();
  WaitFor([] { return false; }, 800);
  EXPECT_EQ(net::SharedCookies().Version(), version);
  ASSERT_TRUE(Shared("mb_kept").has_value());
  EXPECT_TRUE(Shared("mb_kept")->httpOnly);
  EXPECT_EQ(Shared("mb_kept")->expires, kept.expires);
}

TEST_F(LoginBrowserTest, CookiesThePageSetsOrDeletesReachTheStore) {
  OpenLoginWindow();
  RunScript(QStringLiteral("document.cookie = 'mb_js=hello; path=/';"));
  ASSERT_TRUE(WaitFor([&] { return Shared("mb_js").has_value(); }, 5000));
  EXPECT_EQ(Shared("mb_js")->value, "hello");
  EXPECT_EQ(Shared("mb_js")->domain, "127.0.0.1") << "host-only stays host-only";
  EXPECT_TRUE(Shared("mb_js")->IsSession());

  RunScript(QStringLiteral("document.cookie = 'mb_js=bye; path=/';"));
  ASSERT_TRUE(WaitFor([&] { return Shared("mb_js") && Shared("mb_js")->value == "bye"; }, 5000));
  RunScript(QStringLiteral("document.cookie = 'mb_js=; expires=Thu, 01 Jan 1970 00:00:00 GMT; path=/';"));
  EXPECT_TRUE(WaitFor([&] { return !Shared("mb_js").has_value(); }, 5000));
}

TEST(CookieFields, EachCookieCrossesToTheBrowserAndBackUnchanged) {
  const std::int64_t inAMonth = std::time(nullptr) + 30 * 86400;
  struct Case {
    const char* what;
    net::Cookie cookie;
    const char* origin;
    bool domainAttribute;
  };
  const Case cases[] = {
      {"host-only session", {"a", "1", "127.0.0.1", "/", 0, false, false}, "http://127.0.0.1/", false},
      {"domain cookie", {"b", "2", ".mossbrook.test", "/", 0, false, false}, "http://mossbrook.test/", true},
      {"persistent http-only", {"c", "3", "mossbrook.test", "/forum", inAMonth, false, true}, "http://mossbrook.test/", false},
      {"secure", {"d", "4", "mossbrook.test", "/", inAMonth, true, false}, "https://mossbrook.test/", false},
  };
  for (const Case& c : cases) {
    const QNetworkCookie browser = ToBrowserCookie(c.cookie);
    // The engine gives a cookie set without a Domain its origin's host.
    QNetworkCookie kept = browser;
    if (kept.domain().isEmpty()) kept.setDomain(CookieOrigin(c.cookie).host());
    EXPECT_EQ(FromBrowserCookie(kept), c.cookie) << c.what;
    EXPECT_EQ(CookieOrigin(c.cookie), QUrl(QString::fromLatin1(c.origin))) << c.what;
    EXPECT_EQ(!browser.domain().isEmpty(), c.domainAttribute) << c.what;
    EXPECT_EQ(browser.isSessionCookie(), c.cookie.IsSession()) << c.what;
  }
  // An expiry before the epoch is an expired cookie, never a session one.
  QNetworkCookie old("e", "5");
  old.setExpirationDate(QDateTime::fromSecsSinceEpoch(-100, QTimeZone::utc()));
  EXPECT_FALSE(FromBrowserCookie(old).IsSession());
}

TEST_F(LoginBrowserTest, ContextMenuAsksTheUnitFirst) {
  struct Case {
    bool result;
    bool browserMenu;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.result);
    int asked = 0;
    runtime->BindRoutine("OnLoginBrowserContextMenu", [&](Event& event) {
      ++asked;
      event.result = c.result;
    });
    if (!runtime->IsLoaded(forms::kLoginWindow)) OpenLoginWindow();
    // A right click in the page: the engine asks for its menu.
    QWidget* page = Engine()->BrowserWidget();
    QWidget* target = page->focusProxy() ? page->focusProxy() : page;
    QTest::mouseClick(target, Qt::RightButton, {}, QPoint(20, 20));
    ASSERT_TRUE(WaitFor([&] { return asked == 1; }, 3000));
    WaitFor([] { return false; }, 200);
    QMenu* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) shown = menu;
    }
    EXPECT_EQ(shown != nullptr, c.browserMenu);
    if (shown) shown->close();
  }
}

TEST_F(LoginBrowserTest, ThePageMenusExitClosesTheWindowWithoutAReload) {
  OpenLoginWindow();
  const int viewerLoads = ViewerLoads();
  QStringList offered;
  WhenShown(ActivePopup, [&](QWidget* popup) {
    auto* menu = qobject_cast<QMenu*>(popup);
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) offered << a->text();
    menu->setActiveAction(menu->actions().first());
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QWidget* page = Engine()->BrowserWidget();
  QWidget* target = page->focusProxy() ? page->focusProxy() : page;
  QTest::mouseClick(target, Qt::RightButton, {}, QPoint(30, 30));
  ASSERT_TRUE(WaitFor([&] { return !runtime->IsLoaded(forms::kLoginWindow); }, 8000));
  EXPECT_EQ(offered, QStringList{QStringLiteral("退出")}) << "the program's own menu, nothing of the browser's";
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(ViewerLoads(), viewerLoads);
}

TEST_F(LoginBrowserTest, SilentModeAndEscape) {
  OpenLoginWindow();
  // Dialogs of the page's own: none shows, nothing waits for one.
  bool answered = false;
  Engine()->RunScript(QStringLiteral("alert('a'); confirm('b'); prompt('c'); 'done'"),
                      [&](const QVariant& v) { answered = v.toString() == QStringLiteral("done"); });
  ASSERT_TRUE(WaitFor([&] { return answered; }, 5000));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // Esc in the page closes the window, without the main viewer's reload.
  QWidget* page = Engine()->BrowserWidget();
  QWidget* target = page->focusProxy() ? page->focusProxy() : page;
  target->setFocus();
  const int viewerLoads = ViewerLoads();
  QTest::keyClick(target, Qt::Key_Escape);
  EXPECT_TRUE(WaitFor([&] { return !runtime->IsLoaded(forms::kLoginWindow); }, 5000));
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(ViewerLoads(), viewerLoads);
}

TEST_F(LoginBrowserTest, TheWindowShowsTheLoginFormsRegion) {
  // A page laid out as the forum's login page: the form where the window looks.
  OpenLoginWindow();
  const std::string page = std::string(std::getenv("KORVANE_TEST_DATA")) + "/pages/login_region.html";
  U(l::超文本浏览框1).SetAddress(Utf8ToGbk("file://" + page));
  ASSERT_TRUE(WaitFor([&] { return LoginLoads() >= 2; }));
  Settle();
  WaitFor([] { return false; }, 1000);  // the page's first frame
  QWidget* window = Top(forms::kLoginWindow);
  ASSERT_TRUE(window && window->isVisible());
  const QImage image = window->grab().toImage();
  ASSERT_FALSE(image.isNull());
  // The form's text and frame are in the window; the page's blue top bar,
  // 372 pixels higher up, is not.
  EXPECT_TRUE(AnyPixelNear(image, QRect(20, 20, 330, 140), QColor(0, 0, 0), 60));
  EXPECT_FALSE(AnyPixelNear(image, image.rect(), QColor(0x2b, 0x7a, 0xcd), 10));
  // Drawn in software: no GL driver was loaded for it.
  EXPECT_FALSE(LibraryMapped("libGLX_mesa") || LibraryMapped("_dri.so"));
  if (const char* path = std::getenv("KORVANE_SCREENSHOT")) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QPixmap shot = QGuiApplication::platformName() == QStringLiteral("xcb") ? screen->grabWindow(0) : window->grab();
    shot.save(QString::fromLocal8Bit(path));
  }
}

}  // namespace
}  // namespace korvane::testing
