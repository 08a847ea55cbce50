// The profile scrape: pieces cut between markers, composed into MainWindow.

#include "assistant/globals.h"
#include "assistant/profile.h"
#include "forms/main_window.h"
#include "platform/runtime/input.h"
#include "program_fixture.h"
#include "test_forum.h"
#include "web/forum_settings.h"

namespace korvane {
namespace {

namespace mw = forms::main_window;

// The profile page's text the way the viewer renders it: floated fields run
// together on a line, a blank before some labels and none before others.
const Text kProfileText =
    "|消息(2)|提醒(5)|退出|积分: 30|用户组: 新手上路\r\n"
    "个人资料\r\n"
    "qorvix(UID: 1) \r\n"
    "邮箱状态未验证\r\n"
    "用户组  新手上路\r\n"
    "个人签名每天都来逛逛 生日1990 年 1 月 1 日 出生地广东省\r\n"
    "手机13800000000 出生地广东省\r\n"
    "活跃概况\r\n"
    "在线时间5 小时注册时间2013-5-1 10:00 最后访问2013-5-12 09:30 注册 IP127.0.0.1上次访问 IP127.0.0.1 "
    "上次活动时间2013-5-12 10:20上次发表时间2013-5-12 10:22所在时区使用系统默认\r\n"
    "已用空间 0 B\r\n"
    "免责声明：本站所有内容";

class ProfileScrape : public test::ProgramTest {
 protected:
  ProfileScrape() {
    forum.SetLoginMode(testing::LoginMode::kAlways);  // the member's pages without a cookie
    SetForumBaseAddress(forum.BaseAddress());
    SetIpLookupAddress(forum.Address("/ic.asp"));
    Start();
    U(mw::时钟5).SetInterval(0);
    rt.SetEventObserver([this](Unit& unit, const Event& e) {
      if (e.kind == EventKind::ContentChanged) written.push_back(unit.Content());
    });
  }
  testing::TestForum forum;
  std::vector<Text> written;
};

TEST_F(ProfileScrape, AFullProfilePageFillsTheLabelTheCaptionAndTheCountBoxes) {
  Browser(mw::超文本浏览框1).Show(kProfileText);
  RefreshProfile();
  EXPECT_EQ(U(mw::标签2).Caption(),
            // The head keeps its last line break, so an empty line follows it.
            "qorvix(UID: 1) \r\n邮箱状态未验证\r\n用户组 新手上路[30/170]注册会员\r\n"
            "\r\n个人签名 每天都来逛逛"
            "\r\n手机13800000000"
            "\r\n在线时间5 小时"
            "\r\n注册时间2013-5-1 10:00  最后访问2013-5-12 09:30"
            "\r\n注册 IP127.0.0.1"
            "\r\n上次访问 IP127.0.0.1"
            "\r\n上次活动时间2013-5-12 10:20"
            "\r\n上次发表时间2013-5-12 10:22"
            "\r\n已用空间0 B"
            "\r\n当前IP：127.0.0.1");
  EXPECT_EQ(WindowTitle, "Mossbrook论坛 ID:qorvix UID:1");
  EXPECT_EQ(U(mw::window).Caption(), WindowTitle);
  EXPECT_EQ(written, (std::vector<Text>{"消息(2)", "提醒(5)"}));  // in this order
  EXPECT_EQ(U(mw::超级链接框_积分).Caption(), "积分30");
  EXPECT_EQ(U(mw::超级链接框_登录).Caption(), "已登录");
  EXPECT_EQ(U(mw::超级列表框_贴子).Columns()[1].title, "标题 [我的]");
}

TEST_F(ProfileScrape, UnreachablePagesLeaveEmptyPiecesButTheGroupLineStillReplaces) {
  forum.SetFault("/ic.asp", {testing::FaultKind::kReset});
  forum.SetFault("/home.php?mod=spacecp&ac=usergroup", {testing::FaultKind::kGarbage});
  Browser(mw::超文本浏览框1).Show(kProfileText);
  RefreshProfile();
  const Text caption = U(mw::标签2).Caption();
  EXPECT_NE(caption.find("用户组 [/]\r\n"), Text::npos);
  EXPECT_EQ(caption.substr(caption.size() - 10), "\r\n当前IP：");
}

TEST_F(ProfileScrape, AnEmptyPageTextChangesNothingButTheLoginLink) {
  U(mw::超级链接框_登录).SetCaption("已登录");
  RefreshProfile();  // no document at all
  EXPECT_EQ(U(mw::标签2).Caption(), "正在连接中……");
  EXPECT_EQ(U(mw::window).Caption(), "Mossbrook论坛");
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(U(mw::超级链接框_登录).Caption(), "登录");
  // The two pages are asked on every call all the same.
  EXPECT_EQ(forum.RequestsTo("/ic.asp").size(), 1u);
  EXPECT_EQ(forum.RequestsTo("/home.php?mod=spacecp&ac=usergroup").size(), 1u);
}

TEST_F(ProfileScrape, APageThatIsNotTheProfileGivesTheBareWords) {
  Browser(mw::超文本浏览框1).Show("出错了");
  RefreshProfile();
  EXPECT_EQ(U(mw::window).Caption(), "Mossbrook论坛 ID: UID:");
  EXPECT_EQ(written, (std::vector<Text>{"消息", "提醒"}));
  EXPECT_EQ(U(mw::超级链接框_积分).Caption(), "积分");
  EXPECT_EQ(U(mw::超级链接框_登录).Caption(), "登录");
}

TEST_F(ProfileScrape, BlanksInsideTheCountsAreRemoved) {
  Browser(mw::超文本浏览框1).Show("|消息 ( 2 ) |提醒(5)　|退出");
  RefreshProfile();
  EXPECT_EQ(written, (std::vector<Text>{"消息(2)", "提醒(5)"}));
}

TEST_F(ProfileScrape, AGroupFragmentThatOccursElsewhereIsReplacedEverywhere) {
  Browser(mw::超文本浏览框1).Show(
      "个人资料\r\nqorvix(UID: 1) \r\n用户组X\r\n个人签名X 生日\r\n");
  RefreshProfile();
  const Text caption = U(mw::标签2).Caption();
  const Text groupLine = " 新手上路[30/170]注册会员";
  EXPECT_NE(caption.find("用户组" + groupLine + "\r\n\r\n个人签名 " + groupLine), Text::npos) << caption;
}

class SignIn : public test::ProgramTest {
 protected:
  SignIn() {
    forum.SetLoginMode(testing::LoginMode::kAlways);
    SetForumBaseAddress(forum.BaseAddress());
    Start();
    U(mw::时钟5).SetInterval(0);
  }
  testing::TestForum forum;
};

TEST_F(SignIn, WithoutTheBadgeTheTaskIsAppliedForAndTheLabelStays) {
  input::MouseDown(U(mw::标签6), input::Button::Left);
  EXPECT_EQ(forum.SignInApplications().size(), 1u);
  EXPECT_EQ(U(mw::标签6).Caption(), "签到");
}

TEST_F(SignIn, WithTheBadgeUnderTheFullAddressTheLabelReadsSignedIn) {
  forum.Update([](testing::ForumState& s) { s.signedInToday = true; });
  input::MouseDown(U(mw::标签6), input::Button::Left);
  EXPECT_TRUE(forum.SignInApplications().empty());
  EXPECT_EQ(U(mw::标签6).Caption(), "已签到");
}

TEST_F(SignIn, AnotherBaseAddressMakesTheBadgeCountAsMissing) {
  forum.Update([](testing::ForumState& s) { s.signedInToday = true; });
  // The same forum under another name for its host.
  SetForumBaseAddress("http://localhost:" + std::to_string(forum.Port()));
  input::MouseDown(U(mw::标签6), input::Button::Left);
  EXPECT_EQ(forum.SignInApplications().size(), 1u);
}

TEST_F(SignIn, TheFirstScrapeSignsInOncePerRun) {
  test::FakeBrowser& viewer = Browser(mw::超文本浏览框1);
  for (int i = 0; i < 6; ++i) viewer.Complete(forum.Address("/home.php?mod=space&do=profile&from=space"));
  EXPECT_EQ(forum.RequestsTo("/home.php?mod=task&do=apply&id=2").size(), 1u);
}

}  // namespace
}  // namespace korvane
