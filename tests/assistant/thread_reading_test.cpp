// Reading a thread from either list, the title combo in step with both lists,
// and the load counter the reading viewer shares with the main viewer.

#include "assistant/lists.h"
#include "lists_fixture.h"
#include "platform/runtime/input.h"

namespace korvane {
namespace {

namespace mw = forms::main_window;
using namespace std::chrono_literals;

TEST(ThreadIdRule, IsTheTextBetweenTheFirstTwoDashesOfTheLastPathSegment) {
  const std::pair<Text, Text> cases[] = {
      {"http://f/thread-1234-1-1.html", "1234"},
      {"http://f/thread.html", ""},
      {"http://f/thread-1234.html", ""},
      // Dashes of the host, its port or an earlier segment are not the id's.
      {"http://my-forum.example/thread-1234-1-1.html", "1234"},
      {"https://a-b-c.example:8080/thread-47-2-1.html", "47"},
      {"http://my-forum.example/bbs/thread-47-2-1.html", "47"},
      {"http://f/old-forum/thread-47-1-1.html", "47"},
      {"http://my-forum.example/forum.php?mod=viewthread&tid=47", ""},
      {"http://my-forum.example", ""},
      // Nor those of a query or a fragment.
      {"http://f/thread-5-1-1.html?from=a-b-c", "5"},
      {"http://f/thread-5-1-1.html#pid-6-7", "5"},
      // A link without a scheme is a path.
      {" thread-12-1", "12"},
      {"thread-12-1-1.html", "12"},
      {"", ""},
  };
  for (const auto& [link, id] : cases) EXPECT_EQ(ThreadId(link), id) << link;
}

class ThreadReading : public test::ListsTest {
 protected:
  // Rank rows r0..r(k-1) and thread rows t0..t(n-1), their links by title.
  void FillLists(int ranks, int threads) {
    auto fill = [](UnitRef list, int count, const char* prefix) {
      U(list).ClearRows();
      for (int i = 0; i < count; ++i) {
        Text title = prefix;
        title += ToText(i);
        const int r = U(list).InsertRow(-1, ToText(i + 1));
        U(list).SetRowTexts(r, {ToText(i + 1), title, "版块", "", "", "", "http://f/thread-" + title + "-1-1.html"});
      }
    };
    fill(mw::超级列表框_看贴, ranks, "r");
    fill(mw::超级列表框_贴子, threads, "t");
    RebuildTitleCombo();
  }
  test::FakeBrowser& Reader() { return Browser(mw::超文本浏览框_读贴); }
  void Choose(int item) {
    TitleComboSetByProgram = false;
    input::SelectItem(U(mw::组合框_贴子列表), item);
  }
};

TEST_F(ThreadReading, TheComboListsRankTitlesASeparatorAndThreadTitles) {
  FillLists(3, 5);
  const Unit& combo = U(mw::组合框_贴子列表);
  ASSERT_EQ(combo.ItemCount(), 9);
  EXPECT_EQ(combo.ItemText(2), "r2");
  EXPECT_EQ(combo.ItemText(3), kComboSeparator);
  EXPECT_EQ(combo.ItemText(4), "t0");

  Choose(4);  // below the separator: the thread list
  EXPECT_EQ(Reader().navigations.back(), "http://f/thread-t0-1-1.html");
  EXPECT_EQ(U(mw::超级列表框_贴子).CurrentRow(), 0);
  EXPECT_EQ(CurrentThreadId, "t0");
  Choose(2);  // above it: the rank list
  EXPECT_EQ(Reader().navigations.back(), "http://f/thread-r2-1-1.html");
  EXPECT_EQ(U(mw::超级列表框_看贴).CurrentRow(), 2);
  const size_t navigations = Reader().navigations.size();
  Choose(3);  // the separator itself
  EXPECT_EQ(Reader().navigations.size(), navigations);
}

TEST_F(ThreadReading, ATitleInBothListsIsFoundAboveTheSeparator) {
  FillLists(2, 2);
  U(mw::超级列表框_贴子).SetCellText(1, 1, "r1");
  SelectTitleInCombo("r1");
  EXPECT_EQ(U(mw::组合框_贴子列表).CurrentItem(), 1);
  EXPECT_TRUE(TitleComboSetByProgram);
  // While the program's choice stands, the member's choices are ignored
  // until a press on the combo.
  input::SelectItem(U(mw::组合框_贴子列表), 4);
  EXPECT_TRUE(Reader().navigations.empty());
  input::MouseDown(U(mw::组合框_贴子列表), input::Button::Left);
  input::SelectItem(U(mw::组合框_贴子列表), 1);
  EXPECT_EQ(Reader().navigations.back(), "http://f/thread-r1-1-1.html");  // the rank list's row
  SelectTitleInCombo("nowhere");
  EXPECT_EQ(U(mw::组合框_贴子列表).CurrentItem(), 1);
}

TEST_F(ThreadReading, AChosenTitleNoLongerInItsListOpensNothing) {
  FillLists(2, 2);
  U(mw::超级列表框_看贴).SetCurrentRow(0);
  U(mw::超级列表框_贴子).SetCellText(1, 1, "renamed");
  Choose(4);  // "t1"
  EXPECT_TRUE(Reader().navigations.empty());
  EXPECT_EQ(CurrentThreadId, "");
}

TEST_F(ThreadReading, ARightClickOpensTheRowAndShowsTheReadingArea) {
  FillLists(1, 3);
  U(mw::window).SetWidth(501);
  input::MouseDown(U(mw::超级列表框_贴子), input::Button::Right);  // nothing selected: row 0
  EXPECT_EQ(Reader().navigations, (std::vector<Text>{"http://f/thread-t0-1-1.html"}));
  EXPECT_TRUE(U(mw::标签_发表读贴).Visible());
  EXPECT_EQ(U(mw::window).Width(), 998);
  EXPECT_EQ(U(mw::组合框_贴子列表).EditText(), "t0");

  // The thread already shown: only the id changes.
  U(mw::编辑框_读贴).SetContent("正文");
  U(mw::超级列表框_看贴).SetCellText(0, 6, "http://f/thread-t0-1-1.html");
  U(mw::超级列表框_看贴).SetCellText(0, 6, Reader().Address());
  input::MouseDown(U(mw::超级列表框_看贴), input::Button::Right);
  EXPECT_EQ(Reader().navigations.size(), 1u);
  EXPECT_EQ(U(mw::编辑框_读贴).Content(), "正文");

  AutoReplyRunning = true;
  U(mw::超级列表框_贴子).SetCurrentRow(2);
  input::MouseDown(U(mw::超级列表框_贴子), input::Button::Right);
  EXPECT_EQ(Reader().navigations.size(), 1u);
}

TEST_F(ThreadReading, ARightClickOnAListWithoutRowsLeavesTheThreadBeingRead) {
  FillLists(0, 1);  // the rank list empty, as a ranking that timed out leaves it
  input::MouseDown(U(mw::超级列表框_贴子), input::Button::Right);
  Reader().Show("豆瓣网邮件分享正文分享到:  QQ好友和群");
  ViewerLoadCount = 0;
  for (int i = 0; i < 3; ++i) Reader().Complete();
  ASSERT_EQ(U(mw::编辑框_读贴).Content(), "正文");

  input::MouseDown(U(mw::超级列表框_看贴), input::Button::Right);
  EXPECT_EQ(Reader().navigations, std::vector<Text>{"http://f/thread-t0-1-1.html"});
  EXPECT_EQ(U(mw::编辑框_读贴).Content(), "正文");
  EXPECT_FALSE(U(mw::标签_发表读贴).Visible());
  EXPECT_EQ(CurrentThreadId, "t0");
}

TEST_F(ThreadReading, TheThirdCountedEventReadsTheThreadAndPicksAReply) {
  FillLists(0, 1);
  input::MouseDown(U(mw::超级列表框_贴子), input::Button::Right);
  Reader().Show("头部 豆瓣网邮件分享 \xA1\xA1楼主的正文。\r\n第二行  分享到:  QQ好友和群 QQ空间");
  U(mw::组合框_发表回复).ClearItems();
  U(mw::组合框_发表回复).AddItem("唯一的回复");
  ViewerLoadCount = 0;
  Reader().Complete();
  Reader().Complete();
  EXPECT_EQ(U(mw::编辑框_读贴).Content(), "");
  Reader().Complete();
  EXPECT_EQ(U(mw::编辑框_读贴).Content(), "楼主的正文。\r\n第二行");
  EXPECT_FALSE(U(mw::标签_发表读贴).Visible());
  EXPECT_EQ(U(mw::组合框_发表回复).EditText(), "唯一的回复");
  EXPECT_EQ(ViewerLoadCount, 0);

  U(mw::组合框_发表回复).ClearItems();
  Reader().Show("没有标记的页面");
  for (int i = 0; i < 3; ++i) Reader().Complete();
  EXPECT_EQ(U(mw::编辑框_读贴).Content(), "");
  EXPECT_EQ(U(mw::组合框_发表回复).EditText(), "");
}

TEST_F(ThreadReading, TheTwoViewersCompleteEachOthersCount) {
  FillLists(0, 1);
  input::MouseDown(U(mw::超级列表框_贴子), input::Button::Right);
  Reader().Show("豆瓣网邮件分享正文分享到:  QQ好友和群");
  ViewerLoadCount = 0;
  Reader().Complete();
  Reader().Complete();
  Browser(mw::超文本浏览框1).Complete(forum.Address("/home.php"));  // the main viewer's count reaches 3
  EXPECT_EQ(ViewerLoadCount, 0);
  Reader().Complete();
  Reader().Complete();
  EXPECT_EQ(U(mw::编辑框_读贴).Content(), "");  // not yet read: the main viewer took the count
  Reader().Complete();
  EXPECT_EQ(U(mw::编辑框_读贴).Content(), "正文");
}

// The real document engine in the viewers: a thread of the list read from the
// loopback forum, three page-complete events per thread page.
class ThreadReadingEndToEnd : public test::ListsTest {
 protected:
  ThreadReadingEndToEnd() : ListsTest(/*realViewers=*/true) {}
};

TEST_F(ThreadReadingEndToEnd, ARightClickReadsTheThreadIntoTheBox) {
  input::MouseDown(U(mw::超级链接框_积分10), input::Button::Left);
  ASSERT_GT(U(mw::超级列表框_贴子).RowCount(), 0);
  input::MouseDown(U(mw::超级列表框_贴子), input::Button::Right);
  loop.SetRunUntilHorizon(60s);
  loop.RunUntil([] { return !U(mw::编辑框_读贴).Content().empty(); });
  // Blanks are trimmed, line breaks are not: the share bars stand on lines
  // of their own.
  EXPECT_EQ(U(mw::编辑框_读贴).Content(), "\r\n今天天气不错，出来聊聊\r\n" "tom 发表于 2014-3-1\r\n"
                                           "这是第 1 个帖子的正文。\r\n欢迎大家回复。\r\n");
  EXPECT_EQ(CurrentThreadId, "4700");
}

}  // namespace
}  // namespace korvane
