#include "assistant/guide_lists.h"

#include <cmath>

#include "assistant/globals.h"
#include "assistant/thread_reading.h"
#include "forms/main_window.h"
#include "platform/net/fetch.h"
#include "platform/runtime/runtime.h"
#include "web/forum_settings.h"

namespace korvane {

namespace mw = forms::main_window;

namespace {

// Every guide row opens with the icon link titled "新窗口打开"; the list ends
// before the "返回导读首页" link under the pager.
constexpr char kRowMarker[] = "新窗口打开";
constexpr char kListEnd[] = "导读首页";

struct ViewLink {
  const char* view;
  const char* columnTitle;
};

constexpr ViewLink kMy{"my", "标题 [我的]"};
constexpr ViewLink kHot{"hot", "标题 [热门]"};
constexpr ViewLink kDigest{"digest", "标题 [精华]"};
constexpr ViewLink kNewThread{"newthread", "标题 [发表]"};
constexpr ViewLink kReply{"new", "标题 [回复]"};
constexpr ViewLink kSofa{"sofa", "标题 [沙发]"};

GuideRow CutRow(const Text& piece, const Text& view) {
  GuideRow row;
  row.title = TextBetween(piece, "xst\" >", view == "hot" ? "</a>&nbsp" : "</a><img src=");
  row.forum = TextBetween(piece, "_blank\">『", "』</a></td>");
  row.replies = TextBetween(piece, "html\" class=\"xi2\">", "</a><em>");
  row.views = TextBetween(piece, row.replies + "</a><em>", "</em></td>");
  if (view == "newthread") {
    // The left marker swallows the century of a highlighted date.
    const Text cut = TextBetween(piece, "xi1\">20", "</span></em>");
    const bool digit = !cut.empty() && cut[0] >= '0' && cut[0] <= '9';
    row.time = digit ? "20" + cut : TextBetween(piece, "<em><span>", "</span></em>");
  } else {
    row.time = TextBetween(piece, "#lastpost\">", "</a></em>");
  }
  row.link = TextBetween(piece, "<a href=\"", "\" target=");
  return row;
}

void ShowGuideCovers(bool visible) {
  U(mw::透明标签1).SetVisible(visible);
  U(mw::标签_读贴1).SetVisible(visible);
}

void ShowView(const ViewLink& link) {
  GuidePageNumber = 1;
  FetchGuidePage(link.view);
  U(mw::超级列表框_贴子).SetColumnTitle(1, link.columnTitle);
}

}  // namespace

bool IsExcludedForum(const Text& forum) {
  for (const char* excluded : kExcludedForums) {
    if (forum == excluded) return true;
  }
  return false;
}

Text GuidePageAddress(const Text& view, int page) {
  return ForumBaseAddress() + "/forum.php?mod=guide&view=" + view + "&page=" + ToText(page);
}

GuidePageParse ParseGuidePage(const Text& page, const Text& view) {
  GuidePageParse parse;
  const std::vector<Text> pieces = SplitText(TextBetween(page, kRowMarker, kListEnd), kRowMarker);
  if (!pieces.empty()) parse.pageCount = RemoveAllSpaces(TextBetween(pieces.back(), "页\"> /", "页</span></label>"));
  if (std::fabs(ToNumber(parse.pageCount)) <= 0.0000001) parse.pageCount = Text("1");
  parse.rows.reserve(pieces.size());
  for (const Text& piece : pieces) parse.rows.push_back(CutRow(piece, view));
  return parse;
}

void CountListLoad() {
  if (!LoadingAllPages) ++ListLoadCount;
  // Outside the count: LoadGuidePages sets it to 2 so that its last page
  // hides the label even though no page of it is counted.
  if (ListLoadCount == 2) U(mw::标签_读贴).SetVisible(false);
}

void FetchGuidePage(const Text& viewArgument) {
  // Callers pass CurrentGuideView itself, which a load nested in the wait
  // below rewrites: this load keeps the view it was asked for, so that the
  // list and CurrentGuideView end up telling the same view.
  const Text view = viewArgument;
  ShowGuideCovers(true);
  // The old rows stay while the page is on its way: handlers that run inside
  // the wait still see them.
  const Text page = FetchPage(GuidePageAddress(view, GuidePageNumber));
  const GuidePageParse parse = ParseGuidePage(page, view);
  CurrentGuideView = view;
  Unit& list = U(mw::超级列表框_贴子);
  if (!LoadingAllPages) list.ClearRows();
  U(mw::标签5).SetCaption("共" + parse.pageCount + "页,第" + ToText(GuidePageNumber) + "页");
  // A page without any row piece leaves the time column's title as it was.
  if (!parse.rows.empty()) list.SetColumnTitle(5, view == "newthread" ? "发表时间" : "最后回复");
  for (const GuideRow& row : parse.rows) {
    if (row.title.empty() || row.forum.empty() || IsExcludedForum(row.forum)) continue;
    const int r = list.InsertRow(-1);
    list.SetRowTexts(r, {ToText(list.RowCount()), row.title, row.forum, row.replies, row.views, row.time, row.link});
  }
  U(mw::标签_读贴5).SetCaption("共" + ToText(list.RowCount()) + "条");
  if (GuidePageNumber > 1 && list.RowCount() == 0) {
    GuidePageNumber = 1;
    FetchGuidePage(CurrentGuideView);
  }
  ShowGuideCovers(false);
  CountListLoad();
  RebuildTitleCombo();
}

void LoadGuidePages(const Text& view, int count) {
  if (count == 0) count = ToInteger(TextBetween(U(mw::标签5).Caption(), "共", "页"));
  LoadingAllPages = true;
  U(mw::超级列表框_贴子).ClearRows();
  for (int i = 1; i <= count; ++i) {
    GuidePageNumber = i;
    if (i == count && ListLoadCount != 2) ListLoadCount = 2;
    FetchGuidePage(view.empty() ? CurrentGuideView : view);
  }
  LoadingAllPages = false;
  U(mw::window).SetWidth(mw::kDesignWidth);
  U(mw::window).SetHeight(mw::kDesignHeight);
}

void ShowMyThreads() { ShowView(kMy); }
void ShowHotThreads() { ShowView(kHot); }
void ShowDigestThreads() { ShowView(kDigest); }
void ShowNewThreads() { ShowView(kNewThread); }
void ShowReplyThreads() { ShowView(kReply); }
void ShowSofaThreads() { ShowView(kSofa); }

void ShowNextThreadPage() {
  if (U(mw::超级列表框_贴子).RowCount() == 0) return;
  ++GuidePageNumber;
  FetchGuidePage(CurrentGuideView);
}

void ShowPreviousThreadPage() {
  if (GuidePageNumber <= 1) return;
  --GuidePageNumber;
  FetchGuidePage(CurrentGuideView);
}

void LoadAllThreadPages() { LoadGuidePages({}, 0); }

void BindGuideListRoutines(Runtime& runtime) {
  runtime.BindRoutine("ShowMyThreads", ShowMyThreads);
  runtime.BindRoutine("ShowHotThreads", ShowHotThreads);
  runtime.BindRoutine("ShowDigestThreads", ShowDigestThreads);
  runtime.BindRoutine("ShowNewThreads", ShowNewThreads);
  runtime.BindRoutine("ShowReplyThreads", ShowReplyThreads);
  runtime.BindRoutine("ShowSofaThreads", ShowSofaThreads);
  runtime.BindRoutine("ShowNextThreadPage", ShowNextThreadPage);
  runtime.BindRoutine("ShowPreviousThreadPage", ShowPreviousThreadPage);
  runtime.BindRoutine("LoadAllThreadPages", LoadAllThreadPages);
}

}  // namespace korvane
