// The program against the loopback forum, with the real document engine in
// its viewers: what a member sees after start and after logging in.

#include "web/forum_pages.h"
#include "assistant/globals.h"
#include "forms/login_window.h"
#include "forms/main_window.h"
#include "platform/html/document_engine.h"
#include "platform/net/cookie_store.h"
#include "platform/net/fetch.h"
#include "program_fixture.h"
#include "test_forum.h"
#include "web/forum_settings.h"

namespace korvane {
namespace {

namespace mw = forms::main_window;
namespace lw = forms::login_window;
using namespace std::chrono_literals;

class EndToEnd : public test::ProgramTest {
 protected:
  EndToEnd() {
    net::SharedCookies().Clear();
    SetForumBaseAddress(forum.BaseAddress());
    SetIpLookupAddress(forum.Address("/ic.asp"));
    rt.SetBrowserFactory(DocumentEngineFactory());
    loop.SetRunUntilHorizon(600s);
  }
  // Runs the program until `done` holds (or ten virtual minutes pass).
  void RunUntil(const std::function<bool()>& done) { loop.RunUntil(done); }
  testing::TestForum forum;
};

TEST_F(EndToEnd, ALoggedInMemberSeesTheProfileWithinTheFirstLoads) {
  forum.SetLoginMode(testing::LoginMode::kAlways);
  Start();
  RunUntil([] { return !WindowTitle.empty(); });
  EXPECT_EQ(U(mw::window).Caption(), "Mossbrook论坛 ID:qorvix UID:1");
  const Text profile = U(mw::标签2).Caption();
  EXPECT_EQ(profile.substr(0, 15), "qorvix(UID: 1) ");
  EXPECT_NE(profile.find("用户组 新手上路[30/170]注册会员"), Text::npos) << GbkToUtf8(profile);
  EXPECT_NE(profile.find("\r\n个人签名 每天都来逛逛\r\n"), Text::npos) << GbkToUtf8(profile);
  EXPECT_NE(profile.find("\r\n当前IP：127.0.0.1"), Text::npos) << GbkToUtf8(profile);
  EXPECT_EQ(U(mw::编辑框_消息).Content(), "消息(2)");
  EXPECT_EQ(U(mw::编辑框_提醒).Content(), "提醒(5)");
  EXPECT_EQ(U(mw::超级链接框_积分).Caption(), "积分30");
  EXPECT_EQ(U(mw::超级链接框_登录).Caption(), "已登录");
  EXPECT_EQ(U(mw::时钟5).Interval(), 0);
  // The daily sign-in went with the first scrape.
  EXPECT_EQ(forum.SignInApplications().size(), 1u);
}

TEST_F(EndToEnd, AProfilePageWithOneFrameIsScrapedOncePerLoad) {
  forum.SetLoginMode(testing::LoginMode::kAlways);
  Start();
  RunUntil([] { return !WindowTitle.empty(); });
  const size_t groupFetches = forum.RequestsTo("/home.php?mod=spacecp&ac=usergroup").size();
  EXPECT_EQ(groupFetches, 1u);
  // A manual refresh reloads the page with its frame: one more scrape.
  const int before = RefreshCount;
  Unit& refresh = U(mw::超级链接框_积分2);
  refresh.Raise(EventKind::LeftButtonDown);
  RunUntil([&] { return refresh.Caption() == "刷新"; });
  RunUntil([&] { return forum.RequestsTo("/home.php?mod=spacecp&ac=usergroup").size() > groupFetches; });
  EXPECT_EQ(RefreshCount, before + 1);
  EXPECT_EQ(forum.RequestsTo("/home.php?mod=spacecp&ac=usergroup").size(), groupFetches + 1);
}

TEST_F(EndToEnd, ALoggedOutMemberLogsInThroughTheLoginWindowAndThenSeesTheProfile) {
  // The member fills in the form in the login browser: the browser posts it
  // and shows the forum's answer.
  rt.SetEventObserver([this](Unit& unit, const Event& e) {
    if (e.kind != EventKind::Created || unit.Ref() != lw::window) return;
    loop.Post([this] {
      net::Request login;
      login.url = forum.Address("/member.php?mod=logging&action=login&loginsubmit=yes&loginhash=Lk3Qz");
      login.method = "POST";
      login.headers = "Content-Type: application/x-www-form-urlencoded\r\n";
      login.body = ToByteSet("formhash=f3a9c2d1&username=qorvix&password=secret&cookietime=2592000");
      ASSERT_TRUE(net::Transfer(login).ok);
      U(lw::超文本浏览框1).SetAddress(LoginPage());
    });
  });
  Start();
  // A reload that raced the login can bring the window up once more; the
  // member then logs in again. What counts is where it ends.
  RunUntil([this] {
    return !rt.IsLoaded(forms::kLoginWindow) && U(mw::超级链接框_登录).Caption() == "已登录";
  });
  EXPECT_FALSE(rt.IsLoaded(forms::kLoginWindow));
  EXPECT_GE(forum.Logins().size(), 1u);
  EXPECT_EQ(U(mw::window).Caption(), "Mossbrook论坛 ID:qorvix UID:1");
  EXPECT_EQ(U(mw::超级链接框_登录).Caption(), "已登录");
}

}  // namespace
}  // namespace korvane
