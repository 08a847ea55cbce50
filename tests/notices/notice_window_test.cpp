// The notice window with viewers that a test drives: opening it, its view
// links, the tab switch order, the page-load counter and the double-click.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assistant/globals.h"
#include "forms/main_window.h"
#include "forms/notice_window.h"
#include "notices/notice_pages.h"
#include "platform/os/shell.h"
#include "platform/runtime/input.h"
#include "program_fixture.h"
#include "test_forum.h"
#include "web/forum_settings.h"

namespace korvane {
namespace {

namespace mw = forms::main_window;
namespace nw = forms::notice_window;
using namespace std::chrono_literals;

// The post-notice page's text as the viewer renders it: under "贴子" each
// line is the notice, three blanks, the time, three blanks and the links.
const Text kPostNoticeText =
    "我的帖子系统提醒\r\n  屏蔽的提醒类型可在提醒设置中管理\r\n"
    "tom 回复了您的帖子 A   2013-5-12 10:22   查看  屏蔽\r\n"
    "lily 点评了您在 B 的帖子   查看 ?  屏蔽 2013-5-12 10:22\r\n"
    "免责声明：本站内容均由会员发表";

// Under "贴子" both lines hold three blanks in a row.
const std::vector<Text> kPostRows = {"tom 回复了您的帖子 A", "lily 点评了您在 B 的帖子"};

class NoticeWindowTest : public test::ProgramTest {
 protected:
  NoticeWindowTest() {
    Start();
    U(mw::时钟1).SetInterval(0);
    U(mw::时钟5).SetInterval(0);
    SetAddressOpener([this](const Text& address) { opened.push_back(address); });
  }
  ~NoticeWindowTest() override { SetAddressOpener({}); }

  void Open() { input::MouseDown(U(mw::超级链接框_提醒), input::Button::Left); }
  void Close() { input::Close(*rt.FindWindow(forms::kNoticeWindow)); }
  test::FakeBrowser& Viewer() { return Browser(nw::超文本浏览框1); }
  Unit& List() { return U(nw::超级列表框1); }
  Unit& Tabs() { return U(nw::高级选择夹1); }
  std::vector<Text> Column(int column) {
    std::vector<Text> cells;
    for (int row = 0; row < List().RowCount(); ++row) cells.push_back(List().CellText(row, column));
    return cells;
  }
  void CompleteLoads(int n) {
    for (int i = 0; i < n; ++i) Viewer().Complete();
  }

  std::vector<Text> opened;
};

TEST_F(NoticeWindowTest, EitherCountLinkOpensTheWindowOnThePostViewAndALaterClickOnlyRestoresIt) {
  input::MouseDown(U(mw::超级链接框_消息), input::Button::Left);
  ASSERT_TRUE(rt.IsLoaded(forms::kNoticeWindow));
  EXPECT_EQ(Tabs().CurrentTab(), 0);
  EXPECT_EQ(CurrentNoticeKind, "贴子");
  EXPECT_EQ(Viewer().navigations, std::vector<Text>{NoticeKindPage("贴子")});
  EXPECT_EQ(NoticeKindPage("贴子"), "http://127.0.0.1:1/home.php?mod=space&do=notice&view=mypost&type=post");

  view.activated.clear();
  Open();
  EXPECT_EQ(Viewer().navigations.size(), 1u);
  EXPECT_EQ(view.activated, std::vector<WindowId>{forms::kNoticeWindow});
}

TEST_F(NoticeWindowTest, TheCommentLinkOnTheCreditTabLoadsPostsThenCommentsAndParsesAsComments) {
  Open();
  input::SelectTab(Tabs(), 3);  // its fetch fails at once: no forum there
  Viewer().navigations.clear();
  input::MouseDown(U(nw::超级链接框_积分16), input::Button::Left);
  EXPECT_EQ(Tabs().CurrentTab(), 0);
  EXPECT_EQ(Viewer().navigations, (std::vector<Text>{NoticeKindPage("贴子"), NoticeKindPage("点评")}));
  EXPECT_EQ(CurrentNoticeKind, "点评");

  Viewer().Show(kPostNoticeText);
  CompleteLoads(3);
  EXPECT_EQ(Column(1), std::vector<Text>{"lily 点评了您在 B 的帖子"});
  EXPECT_EQ(Column(0), std::vector<Text>{"1"});
}

TEST_F(NoticeWindowTest, ThePostLinkOnThePostTabNavigatesOnce) {
  Open();
  Viewer().navigations.clear();
  input::MouseDown(U(nw::超级链接框_积分15), input::Button::Left);
  EXPECT_EQ(Viewer().navigations, std::vector<Text>{NoticeKindPage("贴子")});
  input::MouseDown(U(nw::超级链接框_积分17), input::Button::Left);
  EXPECT_EQ(Viewer().navigations.back(), NoticeKindPage("提到"));
  EXPECT_EQ(CurrentNoticeKind, "提到");
}

TEST_F(NoticeWindowTest, EveryThirdLoadParsesAndACountLeftAtTwoCarriesOverAReopen) {
  Open();
  Viewer().Show(kPostNoticeText);
  CompleteLoads(2);
  EXPECT_EQ(List().RowCount(), 0);
  CompleteLoads(1);
  EXPECT_EQ(Column(1), kPostRows);
  EXPECT_EQ(NoticeViewerLoadCount, 0);

  CompleteLoads(2);
  Close();
  Open();
  EXPECT_EQ(NoticeViewerLoadCount, 2);
  Viewer().Show(kPostNoticeText);
  CompleteLoads(1);
  EXPECT_EQ(Column(1), kPostRows);
}

TEST_F(NoticeWindowTest, TheParserIsChosenByTheTabCurrentAtTheThirdLoad) {
  const Text darkroomText =
      "用户名操作行为过期时间操作时间操作理由\r\nspam001禁止发言\r\n更多\r\n免责声明：";
  Open();
  input::SelectTab(Tabs(), 4);
  EXPECT_EQ(Viewer().navigations.back(), DarkroomPage());
  EXPECT_EQ(CurrentNoticeKind, "小黑屋");
  Viewer().Show(darkroomText);
  CompleteLoads(3);
  EXPECT_EQ(Column(1), std::vector<Text>{"spam001禁止发言"});

  // A late load counted after the member moved on to a fetch tab parses
  // nothing: the rows of that tab's fetch stay.
  CompleteLoads(2);
  input::SelectTab(Tabs(), 1);
  List().InsertRow(-1, "fetched");
  CompleteLoads(1);
  EXPECT_EQ(Column(0), std::vector<Text>{"fetched"});
  EXPECT_EQ(NoticeViewerLoadCount, 0);
}

TEST_F(NoticeWindowTest, ADoubleClickOpensThePageOfTheTabOrTheRowsOwnLink) {
  Open();
  struct Case {
    int tab;
    std::vector<Text> opened;
  };
  const Text rowLink = " http://127.0.0.1:1/home.php?mod=space&do=pm&subop=view&touid=2#last";
  const Case cases[] = {
      {0, {MyPostNoticePage()}},
      {1, {"http://127.0.0.1:1/home.php?mod=space&do=pm&subop=view&touid=2#last"}},
      {2, {SystemNoticePage()}},
      {3, {}},
      {4, {DarkroomPage()}},
      {5, {"http://127.0.0.1:1/home.php?mod=space&do=pm&subop=view&touid=2#last"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    Tabs().SetCurrentTab(c.tab);
    if (c.tab == 0) input::MouseDown(U(nw::超级链接框_积分16), input::Button::Left);  // comments shown
    List().ClearRows();
    const int row = List().InsertRow(-1, "1");
    List().SetCellText(row, 2, rowLink);
    input::SelectRow(List(), row);
    opened.clear();
    input::DoubleClick(List());
    EXPECT_EQ(opened, c.opened);
  }
  // No row selected: the empty link is no web address and opens nothing.
  Tabs().SetCurrentTab(1);
  input::SelectRow(List(), -1);
  opened.clear();
  input::DoubleClick(List());
  EXPECT_TRUE(opened.empty());
}

TEST_F(NoticeWindowTest, ARightClickOnTheNoticeLinkOpensTheSystemNotices) {
  input::MouseDown(U(mw::超级链接框_提醒), input::Button::Right);
  EXPECT_EQ(opened, std::vector<Text>{"http://127.0.0.1:1/home.php?mod=space&do=notice&view=system"});
  EXPECT_FALSE(rt.IsLoaded(forms::kNoticeWindow));
}

// Fetch tabs against the loopback forum, whose answers a fault delays so
// that other handlers run while the program waits.
class NoticeWindowWaits : public NoticeWindowTest {
 protected:
  NoticeWindowWaits() {
    SetForumBaseAddress(forum.BaseAddress());
    forum.SetLoginMode(testing::LoginMode::kAlways);
  }
  void Slow(const char* prefix) { forum.SetFault(prefix, {testing::FaultKind::kNone, 150ms}); }
  testing::TestForum forum;
};

TEST_F(NoticeWindowWaits, ATabPickedDuringAFetchIsServedOnceByItsOwnSwitch) {
  Open();
  Slow("/home.php?mod=space&do=pm");
  loop.Post([this] { input::SelectTab(Tabs(), 3); });
  input::SelectTab(Tabs(), 1);
  // The nested switch fetched the credits; the outer one, outdated when its
  // wait ended, neither wrote its messages nor fetched the credits again.
  EXPECT_EQ(forum.RequestsTo("/home.php?mod=space&do=pm").size(), 1u);
  EXPECT_EQ(forum.RequestsTo("/home.php?mod=spacecp&ac=credit&op=log").size(), 1u);
  EXPECT_EQ(forum.RequestsTo("/home.php?mod=spacecp&ac=credit&op=base").size(), 1u);
  EXPECT_EQ(Tabs().CurrentTab(), 3);
  EXPECT_EQ(List().CellText(0, 1), "积分30 Mossbrook币2 热心值3 威望0 贡献值1 违规0");
  EXPECT_EQ(List().CellText(0, 0), "1");
}

TEST_F(NoticeWindowWaits, AFetchThatReturnsAfterTheWindowClosedTouchesNothing) {
  const char* slowPages[] = {"/home.php?mod=space&do=pm", "/home.php?mod=spacecp&ac=credit&op=log",
                             "/home.php?mod=spacecp&ac=credit&op=base", "/home.php?mod=space&uid="};
  const int tabs[] = {1, 3, 3, 5};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(slowPages[i]);
    forum.ClearFaults();
    Slow(slowPages[i]);
    Open();
    // Closed while the slow page is on its way, and opened again: the new
    // window is not the one the fetch was made for.
    const std::string slow = slowPages[i];
    forum.SetRequestHook([this, slow](const std::string& target) {
      if (target.rfind(slow, 0) != 0) return;
      loop.Post([this] {
        Close();
        Open();
      });
    });
    input::SelectTab(Tabs(), tabs[i]);
    ASSERT_TRUE(rt.IsLoaded(forms::kNoticeWindow));
    EXPECT_EQ(Tabs().CurrentTab(), 0);
    EXPECT_EQ(List().RowCount(), 0);
    forum.SetRequestHook({});
    Close();
  }
}

// The member picks a tab while another tab's fill waits for the forum: the
// newest choice fills the list, whatever the order in which the pages come.
TEST_F(NoticeWindowWaits, TheNewestChoiceFillsTheListWhateverTheOrderOfTheLatePages) {
  const std::vector<Text> messages = {"tom对您说:你好，周末一起去爬山吗？ 记得带水。",
                                     "阿飞对您说:资源收到了，谢谢！"};
  const char* pmPage = "/home.php?mod=space&do=pm";
  const char* creditLog = "/home.php?mod=spacecp&ac=credit&op=log";
  const char* creditBase = "/home.php?mod=spacecp&ac=credit&op=base";
  auto replyPage = [](int n) { return MyRepliesPage(n).substr(ForumBaseAddress().size()); };
  // The forum's twelve replies, as the tab lists them with nothing in between.
  Open();
  input::SelectTab(Tabs(), 5);
  const std::vector<Text> replies = Column(1);
  ASSERT_EQ(replies.size(), 12u);
  Close();

  auto showPostPage = [this] {
    Viewer().Show(kPostNoticeText);
    CompleteLoads(3);
  };
  struct Case {
    const char* sequence;
    int firstTab;           // -1: the window opened from the message link is the first choice
    std::string slowPage;   // the first choice's page that is on its way
    std::function<void()> meanwhile;  // the member's choice while it is
    std::function<void()> after;      // what completes after the first choice's wait
    std::vector<Text> rows;
  };
  const Case cases[] = {
      {"消息 at once after opening; the post page completes after the messages", -1, "", {},
       showPostPage, messages},
      {"贴子 while the messages are on their way; its page completes in the wait", 1, pmPage,
       [&] {
         input::SelectTab(Tabs(), 0);
         showPostPage();
       },
       {}, kPostRows},
      {"消息 while the credit log is on its way", 3, creditLog, [this] { input::SelectTab(Tabs(), 1); }, {},
       messages},
      {"消息 while the credit base page is on its way", 3, creditBase, [this] { input::SelectTab(Tabs(), 1); }, {},
       messages},
      {"消息 while page 2 of the replies is on its way", 5, replyPage(2), [this] { input::SelectTab(Tabs(), 1); },
       {}, messages},
      {"消息, then the replies again, while page 1 of the replies is on its way", 5, replyPage(1),
       [this] {
         input::SelectTab(Tabs(), 1);
         input::SelectTab(Tabs(), 5);
       },
       {}, replies},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence);
    forum.ClearFaults();
    NoticeViewerLoadCount = 0;
    if (c.firstTab == -1) {
      input::MouseDown(U(mw::超级链接框_消息), input::Button::Left);
      input::SelectTab(Tabs(), 1);
    } else {
      Open();
      Slow(c.slowPage.c_str());
      // Only the first request of the slow page: the member's own choice may
      // ask for it again.
      auto hooked = std::make_shared<std::atomic<bool>>(false);
      forum.SetRequestHook([this, &c, hooked](const std::string& target) {
        if (target.rfind(c.slowPage, 0) != 0 || hooked->exchange(true)) return;
        loop.Post(c.meanwhile);
      });
      input::SelectTab(Tabs(), c.firstTab);
      forum.SetRequestHook({});
      ASSERT_TRUE(hooked->load());
    }
    if (c.after) c.after();
    EXPECT_EQ(Column(1), c.rows);
    std::vector<Text> numbers;
    for (size_t i = 1; i <= c.rows.size(); ++i) numbers.push_back(ToText(static_cast<int>(i)));
    EXPECT_EQ(Column(0), numbers);
    Close();
  }
}

}  // namespace
}  // namespace korvane
