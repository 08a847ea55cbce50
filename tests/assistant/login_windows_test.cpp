// LoginWindow and CaptchaWindow, driven from inside their modal loops.

#include "web/forum_pages.h"
#include "assistant/globals.h"
#include "assistant/profile.h"
#include "forms/captcha_window.h"
#include "forms/login_window.h"
#include "forms/main_window.h"
#include "platform/media/picture.h"
#include "platform/net/fetch.h"
#include "platform/runtime/input.h"
#include "program_fixture.h"
#include "test_forum.h"
#include "web/forum_settings.h"

namespace korvane {
namespace {

namespace mw = forms::main_window;
namespace lw = forms::login_window;
namespace cw = forms::captcha_window;
using namespace std::chrono_literals;

class MenuView : public test::TestView {
 public:
  void PopUpMenu(Window&, Unit& menu, int x, int y) override {
    menus.push_back(menu.Name());
    at = {x, y};
  }
  void MouseCursor(int& x, int& y) override {
    x = 300;
    y = 200;
  }
  std::vector<Text> menus;
  std::pair<int, int> at;
};

class LoginWindowTest : public test::ProgramTest {
 protected:
  LoginWindowTest() {
    rt.SetView(&menuView);
    Start();
    U(mw::时钟5).SetInterval(0);
  }
  test::FakeBrowser& LoginBrowser() { return Browser(lw::超文本浏览框1); }
  // Runs `step` inside the modal loop of the window the link opens.
  void OpenWithLink(std::function<void()> step) {
    loop.Post(std::move(step));
    input::MouseDown(U(mw::超级链接框_登录), input::Button::Left);
  }
  MenuView menuView;
};

TEST_F(LoginWindowTest, TheLinkDoesNothingOnceLoggedIn) {
  U(mw::超级链接框_登录).SetCaption("已登录");
  input::MouseDown(U(mw::超级链接框_登录), input::Button::Left);
  EXPECT_FALSE(rt.IsLoaded(forms::kLoginWindow));
}

TEST_F(LoginWindowTest, AWelcomePageClosesTheWindowAndReloadsTheMainViewer) {
  bool openedOnLoginPage = false;
  OpenWithLink([&] {
    openedOnLoginPage = LoginBrowser().navigations == std::vector<Text>{LoginPage()};
    EXPECT_TRUE(U(mw::window).Disabled());  // modal
    LoginBrowser().Show("欢迎您回来，qorvix 登录 退出");
    LoginBrowser().Complete();
  });
  EXPECT_TRUE(openedOnLoginPage);
  EXPECT_FALSE(rt.IsLoaded(forms::kLoginWindow));
  EXPECT_EQ(Browser(mw::超文本浏览框1).reloads, 1);
  EXPECT_FALSE(U(mw::window).Disabled());
}

TEST_F(LoginWindowTest, TheTimerChecksEvery100MillisecondsUntilTheLoginSucceeds) {
  TimePoint closedAt{};
  TimerHandle loggedInTimer = 0;
  const TimePoint start = loop.Now();
  OpenWithLink([&] {
    LoginBrowser().Show("用户名 密码 登录");
    LoginBrowser().Complete();
    // The member logs in five seconds later; the page shows no login any more.
    loggedInTimer = loop.StartTimer(5000ms, [&] {
      LoginBrowser().Show("首页 论坛");
      loop.StopTimer(loggedInTimer);
    });
  });
  closedAt = loop.Now();
  EXPECT_FALSE(rt.IsLoaded(forms::kLoginWindow));
  EXPECT_GE(closedAt - start, 5000ms);
  EXPECT_LE(closedAt - start, 5200ms);
  EXPECT_EQ(Browser(mw::超文本浏览框1).reloads, 1);
}

TEST_F(LoginWindowTest, TheContextMenuOffersExitWhichClosesWithoutAReload) {
  bool result = true;
  OpenWithLink([&] {
    LoginBrowser().Show("用户名 密码 登录");
    LoginBrowser().Complete();
    Event e;
    e.kind = EventKind::DocumentContextMenu;
    U(lw::超文本浏览框1).Raise(e);
    result = e.result;
    input::ChooseMenuItem(U(lw::LoginExitItem));
  });
  EXPECT_FALSE(result);
  EXPECT_EQ(menuView.menus, std::vector<Text>{"LoginPopupMenu"});
  EXPECT_EQ(menuView.at, (std::pair<int, int>{300, 200}));
  EXPECT_FALSE(rt.IsLoaded(forms::kLoginWindow));
  EXPECT_EQ(Browser(mw::超文本浏览框1).reloads, 0);
}

TEST_F(LoginWindowTest, EscapeClosesWithoutAReload) {
  OpenWithLink([&] {
    LoginBrowser().Show("用户名 密码 登录");
    LoginBrowser().Complete();
    input::PressEscape(*rt.FindWindow(forms::kLoginWindow));
  });
  EXPECT_FALSE(rt.IsLoaded(forms::kLoginWindow));
  EXPECT_EQ(Browser(mw::超文本浏览框1).reloads, 0);
}

TEST_F(LoginWindowTest, ALoggedOutProfileOpensTheWindowAndTheCaptchaTestStillRuns) {
  Browser(mw::超文本浏览框1).Show("请先登录后才能继续浏览 网站当前访问量较大");
  std::vector<WindowId> opened;
  rt.SetEventObserver([&](Unit& unit, const Event& e) {
    if (e.kind != EventKind::Created || unit.Type() != UnitType::Window) return;
    opened.push_back(unit.Ref().window);
    // Each modal window closes from inside its own loop.
    loop.Post([this, id = unit.Ref().window] { rt.DestroyWindow(id, true); });
  });
  RefreshProfile();
  EXPECT_EQ(opened, (std::vector<WindowId>{forms::kLoginWindow, forms::kCaptchaWindow}));
  EXPECT_EQ(Browser(mw::超文本浏览框1).Address(), ProfilePage());
  EXPECT_EQ(U(mw::超级链接框_登录).Caption(), "登录");
}

class CaptchaWindowTest : public test::ProgramTest {
 protected:
  CaptchaWindowTest() {
    SetForumBaseAddress(forum.BaseAddress());
    Start();
    U(mw::时钟5).SetInterval(0);
  }
  testing::TestForum forum;
};

TEST_F(CaptchaWindowTest, ThePictureIsFetchedOnOpenAndAgainOnEachClick) {
  forum.SetHeavyTraffic(true);
  Browser(mw::超文本浏览框1).Show("网站当前访问量较大，请输入验证码后继续访问");
  ByteSet first;
  // Once the window is up (the scrape's own fetches run their waits first).
  rt.SetEventObserver([&](Unit& unit, const Event& e) {
    if (e.kind != EventKind::Created || unit.Ref() != cw::window) return;
    loop.Post([&] {
      first = U(cw::图片框1).Picture();
      U(cw::编辑框1).SetContent("abcd");
      input::Click(U(cw::按钮1));  // does nothing
      EXPECT_TRUE(rt.IsLoaded(forms::kCaptchaWindow));
      input::MouseDown(U(cw::图片框1), input::Button::Left);
      input::Close(*rt.FindWindow(forms::kCaptchaWindow));
    });
  });
  RefreshProfile();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(forum.RequestsTo("/waf_captcha/").size(), 2u);
  // Closing the window lets the scrape reload the profile.
  EXPECT_EQ(Browser(mw::超文本浏览框1).Address(), ProfilePage());
}

TEST_F(CaptchaWindowTest, TheForumsPicturesOfEveryFormatDecodeAndABrokenOneGivesNone) {
  for (testing::CaptchaFormat format : {testing::CaptchaFormat::kPng, testing::CaptchaFormat::kJpeg,
                                        testing::CaptchaFormat::kBmp, testing::CaptchaFormat::kGif}) {
    forum.Update([format](testing::ForumState& s) { s.captchaFormat = format; });
    const Picture picture = DecodePicture(FetchBytes(CaptchaImage()));
    EXPECT_FALSE(picture.Empty()) << static_cast<int>(format);
    EXPECT_GT(picture.width, 0);
  }
  forum.SetFault("/waf_captcha/", {testing::FaultKind::kGarbage});
  EXPECT_TRUE(DecodePicture(FetchBytes(CaptchaImage())).Empty());
}

}  // namespace
}  // namespace korvane
