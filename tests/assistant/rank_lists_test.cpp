// The rank list: thread rankings through the HTTP request client with the
// short time-out, the member ranking through the page fetch, tabs and periods.

#include "assistant/rank_lists.h"
#include "lists_fixture.h"
#include "platform/net/fetch.h"
#include "platform/runtime/input.h"

namespace korvane {
namespace {

using test::mw::超级列表框_看贴;
namespace mw = forms::main_window;

class RankLists : public test::ListsTest {};

// Ranking rows as the forum writes them, CR LF between rows.
const Text kThreadRankPage =
    "<li><a>热度排行</a></li></ul>\r\n<table><tr class=\"th\"><th>标题</th></tr>\r\n"
    "<tr><th><a href=\"http://f/thread-7-1-1.html\" target=\"_blank\">有作者</a></th>\r\n"
    "<td class=\"frm\"><a href=\"http://f/forum-2-1.html\" target=\"_blank\">『水漫金山』</a></td>\r\n"
    "<td class=\"by\"><cite><a href=\"http://f/space-uid-2.html\" target=\"_blank\">tom</a></cite></td>\r\n"
    "<td class=\"by\"><em>2014-3-9 12:30</em></td>\r\n"
    "<td>\r\n<a href=\"http://f/thread-7-1-1.html\" target=\"_blank\">31</a>\r\n</td>\r\n"
    "</tr>\r\n<tr><th><a href=\"http://f/thread-8-1-1.html\" target=\"_blank\">匿名</a></th>\r\n"
    "<td class=\"by\">匿名</td><td class=\"by\"><em>2014-3-8</em></td>\r\n"
    "</tr>\r\n<tr><th><a href=\"http://f/thread-9-1-1.html\" target=\"_blank\"></a></th>\r\n"
    "</tr>\r\n</table><p>排行榜数据已被缓存</p>";

// The ranking page holds three rows; the third has an empty title link and is dropped, so only two
// come back, and a row lacking a forum, author or count cell still counts as long as it has a
// title.
TEST_F(RankLists, ThreadRowsNeedATitleOnly) {
  const std::vector<ThreadRankEntry> rows = ParseThreadRankPage(kThreadRankPage);
  ASSERT_EQ(rows.size(), 2u);
  // The forum name comes back without its 『』 brackets, and the hidden link is the title's own
  // href.
  EXPECT_EQ(rows[0], (ThreadRankEntry{"有作者", "水漫金山", "tom", "2014-3-9 12:30", "31", "http://f/thread-7-1-1.html"}));
  // Here the author cell is plain text with no link, so author, forum and count all stay empty
  // while the date and link are kept.
  EXPECT_EQ(rows[1], (ThreadRankEntry{"匿名", "", "", "2014-3-8", "", "http://f/thread-8-1-1.html"}));
}

// Of the three members, the last has an empty name and is dropped; jerry's link does not have the
// space-uid- form, so his uid is empty.
TEST_F(RankLists, MemberPiecesTellOnlineAnywhereAndBuildTheSpaceLink) {
  const Text page =
      "最近24小时发帖数</h3><ul>"
      "<li><a href=\"http://f/space-uid-2.html\" target=\"_blank\">tom</a><p><a href=\"x&do=thread&view=me&from=space\" "
      "target=\"_blank\">25</a></p><p><em>在线</em></p><a>去串个门</a></li>"
      "<li><a href=\"http://f/u/3.html\" target=\"_blank\">jerry</a><p>离线</p><a>去串个门</a></li>"
      "<li><a href=\"http://f/space-uid-4.html\" target=\"_blank\"></a><a>去串个门</a></li>"
      "</ul>排行榜数据已被缓存";
  const std::vector<MemberRankEntry> rows = ParseMemberRankPage(page, "http://base");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (MemberRankEntry{"tom", "25", "在线", "http://base/space-uid-2.html"}));
  EXPECT_EQ(rows[1], (MemberRankEntry{"jerry", "", "下线", "http://base/space-uid-.html"}));
}

// Tab 1 asks once, with view=views and the default period thisweek; the period's name goes into
// the first column title as "[本周]".
TEST_F(RankLists, ATabFetchesItsRankingForThePeriodAndTitlesTheColumns) {
  input::SelectTab(U(mw::高级选择夹1), 1);  // "查看"
  const auto requests = forum.RequestsTo("/misc.php?mod=ranklist");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/misc.php?mod=ranklist&type=thread&view=views&orderby=thisweek");
  // HttpRequest's own headers, not the page fetch's.
  EXPECT_EQ(requests[0].Header("Accept-Language"), "zh-cn");
  EXPECT_EQ(Title(超级列表框_看贴, 1), "标题[本周]");
  EXPECT_EQ(Title(超级列表框_看贴, 2), "版块");
  EXPECT_EQ(Title(超级列表框_看贴, 3), "作者");
  EXPECT_EQ(Title(超级列表框_看贴, 5), "查看");
  // 15 rows is what the test forum serves for this ranking.
  ASSERT_EQ(U(超级列表框_看贴).RowCount(), 15);
  // Ordered by views, numbered from 1, the link in the hidden column.
  const auto& first = U(超级列表框_看贴).Rows()[0];
  EXPECT_EQ(first[0], "1");
  EXPECT_EQ(first[5], "521");
  // Column 6 is not shown; it carries the full thread address for the row.
  EXPECT_EQ(first[6], forum.Address("/thread-4713-1-1.html"));
  EXPECT_FALSE(U(mw::透明标签2).Visible());
  EXPECT_FALSE(U(mw::标签_读贴2).Visible());
  // The title combo holds the ranking above its separator.
  EXPECT_EQ(U(mw::组合框_贴子列表).ItemCount(), 16);
}

// Tab 0 is selected between the two visits so that tab 1 is chosen anew; the rows read from the
// GBK forum are then compared with those read after it switches to UTF-8.
TEST_F(RankLists, AForumInUtf8ListsTheSameThreadRankingAsInGbk) {
  input::SelectTab(U(mw::高级选择夹1), 1);
  const std::vector<std::vector<Text>> gbkRows = U(超级列表框_看贴).Rows();
  ASSERT_EQ(gbkRows.size(), 15u);
  input::SelectTab(U(mw::高级选择夹1), 0);
  forum.Update([](testing::ForumState& s) { s.utf8 = true; });
  input::SelectTab(U(mw::高级选择夹1), 1);
  EXPECT_EQ(U(超级列表框_看贴).Rows(), gbkRows);
}

// Tab 5 lists members: name in column 1, online state in column 3 and the space link in column 6.
TEST_F(RankLists, AfterTheMemberRankingAPeriodLinkKeepsTheMemberTitles) {
  input::SelectTab(U(mw::高级选择夹1), 5);
  EXPECT_EQ(Column(超级列表框_看贴, 1), (std::vector<Text>{"tom", "jerry", "lily", "阿飞", "小鱼儿", "qorvix"}));
  EXPECT_EQ(Column(超级列表框_看贴, 3), (std::vector<Text>{"在线", "下线", "在线", "下线", "在线", "在线"}));
  EXPECT_EQ(U(超级列表框_看贴).CellText(0, 6), forum.Address("/space-uid-2.html"));
  EXPECT_EQ(U(mw::组合框_贴子列表).ItemCount(), 0);  // the member ranking does not rebuild the combo
  input::MouseDown(U(mw::超级链接框_积分18), input::Button::Left);  // "全部"
  // After the member tab the thread request carries an empty view, while the period comes from the
  // link, here orderby=all.
  EXPECT_EQ(forum.RequestsTo("/misc.php?mod=ranklist&type=thread").back().target,
            "/misc.php?mod=ranklist&type=thread&view=&orderby=all");
  EXPECT_EQ(Title(超级列表框_看贴, 1), "标题[全部]");
  // Column titles 2 and 3 keep the member ranking's 发贴数 and 在线 even though thread rows are now
  // listed.
  EXPECT_EQ(Title(超级列表框_看贴, 2), "发贴数");
  EXPECT_EQ(Title(超级列表框_看贴, 3), "在线");
  EXPECT_EQ(U(超级列表框_看贴).RowCount(), 15);
}

// With no tab chosen yet there is no view, so the request goes out with view= empty; the chosen
// period is kept in CurrentRankPeriod.
TEST_F(RankLists, APeriodLinkBeforeAnyTabAsksWithAnEmptyView) {
  input::MouseDown(U(mw::超级链接框_积分16), input::Button::Left);  // "本月"
  EXPECT_EQ(forum.RequestsTo("/misc.php").back().target, "/misc.php?mod=ranklist&type=thread&view=&orderby=thismonth");
  EXPECT_EQ(CurrentRankPeriod, "thismonth");
}

// Tab 2 fills the list first so that the empty list afterwards shows the stalled request cleared
// it.
TEST_F(RankLists, ARankingThatTimesOutEmptiesTheList) {
  input::SelectTab(U(mw::高级选择夹1), 2);
  ASSERT_GT(U(超级列表框_看贴).RowCount(), 0);
  forum.SetFault("/misc.php?mod=ranklist&type=thread", {testing::FaultKind::kStall});
  // loop.Now() is the virtual clock, so the difference measures how long the program waited on the
  // stalled request, bounded below by HttpTimeoutSeconds and above by 90 s.
  const TimePoint start = loop.Now();
  input::SelectTab(U(mw::高级选择夹1), 3);
  EXPECT_GE(loop.Now() - start, std::chrono::seconds(HttpTimeoutSeconds));
  EXPECT_LT(loop.Now() - start, std::chrono::seconds(90));
  EXPECT_EQ(U(超级列表框_看贴).RowCount(), 0);
  EXPECT_FALSE(U(mw::透明标签2).Visible());
  // After the time-out only the separator is left in the title combo.
  EXPECT_EQ(U(mw::组合框_贴子列表).Items(), (std::vector<Text>{"--------分隔条--------"}));
}

// The thread ranking answers after a 100 ms delay; the posted selection of tab 5 runs within that
// wait, and the member ranking ends up requested twice.
TEST_F(RankLists, ATabChangeToMembersInsideTheWaitLoadsThemTwice) {
  forum.SetFault("/misc.php?mod=ranklist&type=thread", {testing::FaultKind::kNone, std::chrono::milliseconds(100)});
  loop.Post([&] { input::SelectTab(U(mw::高级选择夹1), 5); });
  input::SelectTab(U(mw::高级选择夹1), 4);
  EXPECT_EQ(forum.RequestsTo("/misc.php?mod=ranklist&type=member").size(), 2u);
  EXPECT_EQ(U(超级列表框_看贴).CellText(0, 1), "tom");
  // The view recorded at the end is "heats".
  EXPECT_EQ(CurrentRankView, "heats");
}

}  // namespace
}  // namespace korvane
