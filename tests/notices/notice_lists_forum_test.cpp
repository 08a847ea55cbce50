// Every tab of the notice window against the loopback forum, with the real
// document engine in the notice viewer: the rows a member sees.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "assistant/globals.h"
#include "forms/main_window.h"
#include "forms/notice_window.h"
#include "platform/html/document_engine.h"
#include "platform/net/cookie_store.h"
#include "platform/runtime/input.h"
#include "program_fixture.h"
#include "test_forum.h"
#include "web/forum_settings.h"

namespace korvane {
namespace {

namespace mw = forms::main_window;
namespace nw = forms::notice_window;
using namespace std::chrono_literals;

// The rows the posts tab lists when the notice window opens; every test waits for them first.
const std::vector<Text> kPostRows = {"tom 回复了您的帖子 分享一个好用的截图工具",
                                     "jerry 回复了您的帖子 新人报到，请多关照"};

class NoticeListsOnTheForum : public test::ProgramTest {
 protected:
  // Each test starts without cookies from an earlier test, against a loopback forum that always
  // logs in, with the real document engine, the two scraping clocks stopped, and the notice window
  // opened by a left click on the notice link.
  NoticeListsOnTheForum() {
    net::SharedCookies().Clear();
    forum.SetLoginMode(testing::LoginMode::kAlways);
    SetForumBaseAddress(forum.BaseAddress());
    SetIpLookupAddress(forum.Address("/ic.asp"));
    rt.SetBrowserFactory(DocumentEngineFactory());
    // Bounds every RunUntil wait, so a list that never shows its rows ends a test instead of
    // hanging it.
    loop.SetRunUntilHorizon(120s);
    Start();
    U(mw::时钟1).SetInterval(0);
    U(mw::时钟5).SetInterval(0);
    input::MouseDown(U(mw::超级链接框_提醒), input::Button::Left);
    // Every test starts from the window as the member first sees it.
    ShownWhen(kPostRows);
  }

  Unit& List() { return U(nw::超级列表框1); }
  // One column's cells from top to bottom; an empty list gives an empty vector.
  std::vector<Text> Column(int column) {
    std::vector<Text> cells;
    for (int row = 0; row < List().RowCount(); ++row) cells.push_back(List().CellText(row, column));
    return cells;
  }
  // Runs the program until the list shows `rows` in its 内容 column (or the
  // horizon passes), then says what it shows.
  std::vector<Text> ShownWhen(const std::vector<Text>& rows) {
    // RunUntil also returns when the horizon passes, so a list that never matches shows up as a
    // mismatch in the caller's comparison.
    loop.RunUntil([&] { return Column(1) == rows; });
    return Column(1);
  }
  // Tabs count from 0: posts 0, private messages 1, system notices 2, credits 3, punished members
  // 4, replies 5.
  void SelectTab(int tab) { input::SelectTab(U(nw::高级选择夹1), tab); }
  // The first column numbers the rows "1" to "n"; n = 0 gives none.
  std::vector<Text> Numbers(int n) {
    std::vector<Text> numbers;
    for (int i = 1; i <= n; ++i) numbers.push_back(ToText(i));
    return numbers;
  }

  testing::TestForum forum;
};

// The steps run in order in one window: comments and mentions are links on the posts tab, and the
// other steps switch tabs. Each waits for its rows, then checks the numbering.
TEST_F(NoticeListsOnTheForum, EachViewerTabListsItsPage) {
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<Text> rows;
  };
  const Step steps[] = {
      {"posts on opening", [] {}, kPostRows},
      {"comments", [this] { input::MouseDown(U(nw::超级链接框_积分16), input::Button::Left); },
       {"lily 点评了您在 分享一个好用的截图工具 的帖子"}},
      {"mentions", [this] { input::MouseDown(U(nw::超级链接框_积分17), input::Button::Left); },
       {"tom 在主题 周末去哪里玩比较好 中提到了您，"}},
      {"system notices", [this] { SelectTab(2); },
       {"您的主题 [原创] 自己写的小工具 被 版主 加入精华", "恭喜您完成任务 每日签到，获得 积分 2"}},
      {"punished members", [this] { SelectTab(4); },
       {"spam001禁止发言2013-6-1 00:002013-5-12 09:00发布广告", "flood88禁止访问永久2013-5-11 18:30恶意灌水"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(ShownWhen(step.rows), step.rows);
    EXPECT_EQ(Column(0), Numbers(static_cast<int>(step.rows.size())));
  }
}

TEST_F(NoticeListsOnTheForum, PrivateMessagesShowSenderTextLinkAndCount) {
  forum.Update([](testing::ForumState& s) { s.privateMessages.push_back({7, "lily", "a&nbsp;b", 2}); });
  SelectTab(1);
  EXPECT_EQ(Column(1), (std::vector<Text>{"tom对您说:你好，周末一起去爬山吗？ 记得带水。",
                                          "阿飞对您说:资源收到了，谢谢！", "lily对您说:a&b"}));
  // Unlike the reply list, the link cell holds a leading blank before the conversation's address,
  // which ends in "#last".
  const Text link = forum.Address("/home.php?mod=space&do=pm&subop=view&touid=2#last");
  EXPECT_EQ(List().CellText(0, 2), Text(" ") + link);
  EXPECT_EQ(Column(3), (std::vector<Text>{"4", "1", "2"}));

  // A fetch that fails empties the list.
  forum.SetFault("/home.php?mod=space&do=pm", {testing::FaultKind::kReset});
  // After a reset on the private message page, leaving the tab and coming back fetches it again,
  // and the failure leaves the list empty rather than showing the old rows.
  SelectTab(0);
  ShownWhen(kPostRows);
  SelectTab(1);
  EXPECT_EQ(List().RowCount(), 0);
}

// The summary is the first row, followed by the log rows in page order; the link column stays
// empty for all four, and NoticeViewerLoadCount stays at 0 for this tab.
TEST_F(NoticeListsOnTheForum, TheCreditTabListsTheSummaryThenTheLog) {
  forum.Update([](testing::ForumState& s) {
    s.member.points = 10;
    s.member.coins = 2;
    s.member.warmth = 3;
    s.member.prestige = 0;
    s.member.contribution = 1;
    s.member.violations = 0;
  });
  SelectTab(3);
  EXPECT_EQ(Column(1), (std::vector<Text>{"积分10 Mossbrook币2 热心值3 威望0 贡献值1 违规0",
                                          "05/12 10:22 发表回复 积分 +1 分享一个好用的截图工具  的回复",
                                          "05/11 20:05 发表主题 积分 +2 热心值 +1 [原创] 自己写的小工具  的回复",
                                          "05/12 08:00 任务奖励 积分 +2 每日签到  的奖励"}));
  EXPECT_EQ(Column(0), Numbers(4));
  EXPECT_EQ(Column(2), std::vector<Text>(4));
  EXPECT_EQ(NoticeViewerLoadCount, 0);
}

class ReplyListOnTheForum : public NoticeListsOnTheForum {
 protected:
  // Replaces the forum's replies with `count` of them: thread ids from 4700, post ids from 90000,
  // and titles "回复 1", "回复 2" and so on.
  void Replies(int count) {
    forum.Update([count](testing::ForumState& s) {
      s.myReplies.clear();
      for (int i = 0; i < count; ++i) s.myReplies.push_back({4700 + i, 90000 + i, 2, "回复 " + ToText(i + 1), "水漫金山"});
    });
  }
  // The uid stays empty in the address while no member id is configured.
  std::size_t PagesAsked(int page) {
    return forum.RequestsTo("/home.php?mod=space&uid=&do=thread&view=me&type=reply&order=dateline&from=space&page=" +
                            std::to_string(page))
        .size();
  }
};

// Ten replies fill a page and at most three pages are read, so 35 replies list 30. Each case first
// returns to the posts tab and clears the records, so only this visit to the reply tab is counted;
// every page up to the last one asked is fetched once, and none after it.
TEST_F(ReplyListOnTheForum, ThePagesAreListedUntilTheForumHasNoMore) {
  struct Case {
    int replies;
    int rows;
    int lastPageAsked;
  };
  const Case cases[] = {
      {0, 0, 1},    // the stop text on page 1
      {10, 10, 2},  // one full page, the stop text on page 2
      {12, 12, 3},  // the last page has no pager
      {35, 30, 3},  // three full pages
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replies);
    Replies(c.replies);
    SelectTab(0);
    ShownWhen(kPostRows);
    forum.ClearRecords();
    SelectTab(5);
    EXPECT_EQ(List().RowCount(), c.rows);
    EXPECT_EQ(Column(0), Numbers(c.rows));
    if (c.rows > 0) {
      // The last row's title carries its own number, so the rows arrive in the forum's order with
      // none lost between pages.
      EXPECT_EQ(List().CellText(c.rows - 1, 1), "回复 " + ToText(c.rows) + "|||水漫金山");
    }
    for (int page = 1; page <= 3; ++page) EXPECT_EQ(PagesAsked(page), page <= c.lastPageAsked ? 1u : 0u) << page;
  }
}

// The first title is 31 bytes: cutting at 28 would split its 14th character, so "a" and 13
// characters stay before "…". The second is exactly 30 bytes and stays whole; the link cell holds
// the address with no leading blank.
TEST_F(ReplyListOnTheForum, EachRowShowsTheShortenedTitleTheForumAndThePlainLink) {
  forum.Update([](testing::ForumState& s) {
    s.myReplies = {{4700, 90000, 2, "a一二三四五六七八九十一二三四五", "水漫金山"},  // 31 bytes
                   {4701, 90001, 36, "刚好三十个字节的标题一二三四五", "电脑软件"}};
  });
  SelectTab(5);
  EXPECT_EQ(Column(1), (std::vector<Text>{"a一二三四五六七八九十一二三…|||水漫金山",
                                          "刚好三十个字节的标题一二三四五|||电脑软件"}));
  EXPECT_EQ(List().CellText(0, 2), forum.Address("/forum.php?mod=redirect&goto=findpost&ptid=4700&pid=90000"));
  EXPECT_EQ(List().CellText(0, 3), "");
}

TEST_F(ReplyListOnTheForum, AConfiguredMemberIdAsksForThatMembersReplies) {
  test::Put(home.Path() / ".config/korvane/korvane.ini", "[korvane]\nReplyListMemberId=4711\n");
  ReloadForumSettings();
  SetForumBaseAddress(forum.BaseAddress());
  SelectTab(5);
  EXPECT_EQ(forum.RequestsTo("/home.php?mod=space&uid=4711&do=thread&view=me&type=reply&order=dateline&from=space&page=1")
                .size(),
            1u);
  // The settings are the process's: the tests after this one ask for the
  // member logged in again.
  std::filesystem::remove(home.Path() / ".config/korvane/korvane.ini");
  // Removing the file and reloading puts the member id back to empty, as the last check confirms.
  ReloadForumSettings();
  EXPECT_TRUE(ReplyListMemberId().empty());
}

}  // namespace
}  // namespace korvane
