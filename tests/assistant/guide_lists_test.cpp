// The thread list: guide pages of the loopback forum cut into rows, paging,
// all pages appended, and loads nested inside another load's wait.

#include "assistant/guide_lists.h"
#include "lists_fixture.h"
#include "platform/net/fetch.h"
#include "platform/runtime/input.h"

namespace korvane {
namespace {

using test::ForumThread;
using test::mw::超级列表框_贴子;
namespace mw = forms::main_window;

class GuideLists : public test::ListsTest {};

TEST_F(GuideLists, ParseCutsEveryPieceAndTheTitleEndsByView) {
  forum.Update([](testing::ForumState& s) {
    s.guide["hot"] = {ForumThread(1, "热帖"), ForumThread(2, "另一个")};
    s.guide["sofa"] = s.guide["hot"];
  });
  const GuidePageParse hot = ParseGuidePage(FetchPage(GuidePageAddress("hot", 1)), "hot");
  // The script and the hidden menu before the list make two pieces without
  // a title.
  ASSERT_EQ(hot.rows.size(), 4u);
  EXPECT_EQ(hot.rows[0].title + hot.rows[1].title, "");
  EXPECT_EQ(hot.rows[2], (GuideRow{"热帖", "电脑软件", "0", "0", "2014-3-9 12:30",
                                   forum.Address("/thread-1-1-1.html")}));
  EXPECT_EQ(hot.pageCount, "1");  // one page: the forum shows no pager
  // Read as another view, a hot page has no "</a><img src=" after its titles.
  const GuidePageParse asNew = ParseGuidePage(FetchPage(GuidePageAddress("hot", 1)), "new");
  EXPECT_EQ(asNew.rows[2].title, "");
  const GuidePageParse sofa = ParseGuidePage(FetchPage(GuidePageAddress("sofa", 1)), "sofa");
  EXPECT_EQ(sofa.rows[3].title, "另一个");
}

TEST_F(GuideLists, NewThreadTimesTakeTheCenturyBackOrFallBack) {
  forum.Update([](testing::ForumState& s) {
    testing::ThreadRow marked = ForumThread(1, "a");
    marked.postTime = "2014-3-9";
    testing::ThreadRow plain = ForumThread(2, "b");
    plain.postTime = "2014-3-10";
    plain.highlightPostTime = false;
    testing::ThreadRow recent = ForumThread(3, "c");
    recent.postTime = "2023-11-5";
    s.guide["newthread"] = {marked, plain, recent};
  });
  U(mw::超级列表框_贴子).SetColumnTitle(5, "时间");
  input::MouseDown(U(mw::超级链接框_积分9), input::Button::Left);
  EXPECT_EQ(Column(超级列表框_贴子, 5), (std::vector<Text>{"2014-3-9", "2014-3-10", "2023-11-5"}));
  EXPECT_EQ(Title(超级列表框_贴子, 5), "发表时间");
  EXPECT_EQ(Title(超级列表框_贴子, 1), "标题 [发表]");
  input::MouseDown(U(mw::超级链接框_积分10), input::Button::Left);  // "回复": view "new"
  EXPECT_EQ(Title(超级列表框_贴子, 5), "最后回复");
  EXPECT_EQ(Title(超级列表框_贴子, 1), "标题 [回复]");
}

TEST_F(GuideLists, PageCountsAreShownAsCutOrAsOne) {
  struct Case {
    const char* pager;
    const char* count;
  };
  const Case cases[] = {
      {"<span title=\"共 12 页\"> / 12 页</span></label>", "12"},
      {"<span title=\"共 12 页\"> /\xA1\xA1" "12 页</span></label>", "12"},
      {"<span title=\"共 0 页\"> / 0 页</span></label>", "1"},
      {"<span title=\"共 x 页\"> / x 页</span></label>", "1"},
      {"", "1"},
  };
  for (const Case& c : cases) {
    const Text page = Text("head 新窗口打开 row ") + c.pager + " 返回导读首页";
    EXPECT_EQ(ParseGuidePage(page, "new").pageCount, c.count) << c.pager;
  }
  EXPECT_EQ(ParseGuidePage("", "new").pageCount, "1");
  EXPECT_TRUE(ParseGuidePage("", "new").rows.empty());
}

TEST_F(GuideLists, RowsWithoutTitleOrInAnExcludedForumAreDropped) {
  forum.Update([](testing::ForumState& s) {
    s.guide["digest"] = {ForumThread(1, "删掉的", "回收站"), ForumThread(2, ""), ForumThread(3, "留下的")};
  });
  input::MouseDown(U(mw::超级链接框_积分8), input::Button::Left);
  ASSERT_EQ(U(超级列表框_贴子).RowCount(), 1);
  EXPECT_EQ(U(超级列表框_贴子).Rows()[0],
            (std::vector<Text>{"1", "留下的", "电脑软件", "0", "0", "2014-3-9 12:30", forum.Address("/thread-3-1-1.html")}));
  EXPECT_EQ(U(mw::标签_读贴5).Caption(), "共1条");
  EXPECT_EQ(U(mw::标签5).Caption(), "共1页,第1页");
  EXPECT_EQ(CurrentGuideView, "digest");
  EXPECT_FALSE(U(mw::透明标签1).Visible());
  EXPECT_FALSE(U(mw::标签_读贴1).Visible());
}

TEST_F(GuideLists, AllPagesAppendAndNumberOnAcrossPages) {
  forum.Update([](testing::ForumState& s) {
    std::vector<testing::ThreadRow> rows;
    for (int i = 0; i < 38; ++i) rows.push_back(ForumThread(100 + i, "帖子" + ToText(i)));
    s.guide["new"] = rows;  // 20 on page 1, 18 on page 2
  });
  input::MouseDown(U(mw::超级链接框_积分10), input::Button::Left);
  EXPECT_EQ(U(mw::标签5).Caption(), "共2页,第1页");
  U(mw::window).SetWidth(501);
  input::DoubleClick(U(mw::标签5));
  EXPECT_EQ(U(超级列表框_贴子).RowCount(), 38);
  EXPECT_EQ(U(超级列表框_贴子).CellText(37, 0), "38");
  EXPECT_EQ(U(超级列表框_贴子).CellText(37, 1), "帖子37");
  EXPECT_EQ(U(mw::标签_读贴5).Caption(), "共38条");
  EXPECT_EQ(U(mw::标签5).Caption(), "共2页,第2页");
  EXPECT_EQ(U(mw::window).Width(), 998);
  EXPECT_EQ(U(mw::window).Height(), 688);
  EXPECT_FALSE(LoadingAllPages);
  EXPECT_EQ(forum.RequestsTo("/forum.php?mod=guide&view=new&page=").size(), 3u);
}

TEST_F(GuideLists, PagingStopsAtTheEndsAndAnEmptyPageFallsBackToPageOne) {
  input::MouseDown(U(mw::超级链接框_积分12), input::Button::Left);  // "下一页" on an empty list
  input::MouseDown(U(mw::超级链接框_积分13), input::Button::Left);  // "上一页" on page 1
  EXPECT_TRUE(forum.RequestsTo("/forum.php?mod=guide").empty());

  input::MouseDown(U(mw::超级链接框_积分10), input::Button::Left);  // 45 rows: three pages
  input::MouseDown(U(mw::超级链接框_积分12), input::Button::Left);
  input::MouseDown(U(mw::超级链接框_积分12), input::Button::Left);
  EXPECT_EQ(U(mw::标签5).Caption(), "共3页,第3页");
  const int loads = ListLoadCount;
  input::MouseDown(U(mw::超级链接框_积分12), input::Button::Left);  // page 4: nothing there
  EXPECT_EQ(GuidePageNumber, 1);
  EXPECT_EQ(U(mw::标签5).Caption(), "共3页,第1页");
  EXPECT_GT(U(超级列表框_贴子).RowCount(), 0);
  EXPECT_EQ(ListLoadCount, loads + 2);  // the nested page-1 load counts too
  input::MouseDown(U(mw::超级链接框_积分13), input::Button::Left);
  EXPECT_EQ(GuidePageNumber, 1);
}

TEST_F(GuideLists, AFailedFetchEmptiesTheListAndShowsOnePage) {
  input::MouseDown(U(mw::超级链接框_积分10), input::Button::Left);
  forum.SetFault("/forum.php?mod=guide", {testing::FaultKind::kReset});
  input::MouseDown(U(mw::超级链接框_积分7), input::Button::Left);
  EXPECT_EQ(U(超级列表框_贴子).RowCount(), 0);
  EXPECT_EQ(U(mw::标签5).Caption(), "共1页,第1页");
  EXPECT_EQ(U(mw::标签_读贴5).Caption(), "共0条");
}

TEST_F(GuideLists, TheSecondCountedLoadHidesTheStartUpLabel) {
  EXPECT_TRUE(U(mw::标签_读贴).Visible());
  input::MouseDown(U(mw::超级链接框_积分7), input::Button::Left);
  EXPECT_TRUE(U(mw::标签_读贴).Visible());
  input::MouseDown(U(mw::超级链接框_积分8), input::Button::Left);
  EXPECT_FALSE(U(mw::标签_读贴).Visible());
}

TEST_F(GuideLists, AllPagesCountNoLoadButTheLastPageHidesTheStartUpLabel) {
  U(mw::标签5).SetCaption("共2页,第1页");
  CurrentGuideView = "new";
  LoadGuidePages({}, 0);
  EXPECT_EQ(ListLoadCount, 2);
  EXPECT_FALSE(U(mw::标签_读贴).Visible());
}

TEST_F(GuideLists, ALoadStartedInsideAnotherLoadsWaitEndsFirst) {
  forum.SetFault("/forum.php?mod=guide&view=new", {testing::FaultKind::kNone, std::chrono::milliseconds(100)});
  bool coversHiddenInside = false;
  loop.Post([&] {
    input::MouseDown(U(mw::超级链接框_积分7), input::Button::Left);  // "热门", nested
    coversHiddenInside = !U(mw::透明标签1).Visible();
  });
  input::MouseDown(U(mw::超级链接框_积分10), input::Button::Left);  // "回复": view "new"
  EXPECT_TRUE(coversHiddenInside);
  // The load started first ends last: its page and its view stand.
  EXPECT_EQ(CurrentGuideView, "new");
  EXPECT_EQ(U(超级列表框_贴子).CellText(0, 6), forum.Address("/thread-4700-1-1.html"));
  EXPECT_EQ(Title(超级列表框_贴子, 1), "标题 [回复]");
  EXPECT_FALSE(U(mw::透明标签1).Visible());
  EXPECT_FALSE(U(mw::标签_读贴1).Visible());
}

}  // namespace
}  // namespace korvane
