#include "assistant/rank_lists.h"

#include "assistant/globals.h"
#include "assistant/guide_lists.h"
#include "assistant/thread_reading.h"
#include "forms/main_window.h"
#include "platform/net/charset.h"
#include "platform/net/fetch.h"
#include "platform/runtime/runtime.h"
#include "web/forum_settings.h"
#include "web/http_request.h"

namespace korvane {

namespace mw = forms::main_window;

namespace {

constexpr int kMemberTab = 5;

struct RankTab {
  const char* view;
  const char* measureTitle;
};
constexpr RankTab kRankTabs[] = {
    {"replies", "回复"}, {"views", "查看"}, {"sharetimes", "分享"}, {"favtimes", "收藏"}, {"heats", "热度"}};

struct RankPeriod {
  const char* period;
  const char* titleColumnTitle;
};
constexpr RankPeriod kWeek{"thisweek", "标题[本周]"};
constexpr RankPeriod kMonth{"thismonth", "标题[本月]"};
constexpr RankPeriod kToday{"today", "标题[今日]"};
constexpr RankPeriod kAll{"all", "标题[全部]"};

void ShowRankCovers(bool visible) {
  U(mw::透明标签2).SetVisible(visible);
  U(mw::标签_读贴2).SetVisible(visible);
}

void TitleByPeriod() {
  for (const RankPeriod& p : {kWeek, kMonth, kToday, kAll}) {
    if (CurrentRankPeriod == p.period) U(mw::超级列表框_看贴).SetColumnTitle(1, p.titleColumnTitle);
  }
}

void ShowPeriod(const RankPeriod& period) {
  CurrentRankPeriod = period.period;
  FetchThreadRankList(CurrentRankView);
}

}  // namespace

Text ThreadRankPageAddress(const Text& view, const Text& period) {
  return ForumBaseAddress() + "/misc.php?mod=ranklist&type=thread&view=" + view + "&orderby=" + period;
}

Text MemberRankPageAddress() {
  return ForumBaseAddress() + "/misc.php?mod=ranklist&type=member&view=post&orderby=today";
}

std::vector<ThreadRankEntry> ParseThreadRankPage(const Text& page) {
  std::vector<ThreadRankEntry> entries;
  for (const Text& row : SplitText(TextBetween(page, "热度排行", "排行榜数据"), "</tr>\r\n<tr>")) {
    ThreadRankEntry e;
    e.title = TextBetween(row, "html\" target=\"_blank\">", "</a></th>");
    if (e.title.empty()) continue;
    e.forum = TextBetween(row, "_blank\">『", "』</a></td>");
    e.author = TextBetween(TextBetween(row, "<cite><a href=", "</cite>"), "_blank\">", "</a>");
    e.time = TextBetween(row, "<em>", "</em>");
    e.measure = TextBetween(TextBetween(row, "<td>\r\n<a href=", "</td>"), "_blank\">", "</a>");
    e.link = TextBetween(row, "<th><a href=\"", "\" target=");
    entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<MemberRankEntry> ParseMemberRankPage(const Text& page, const Text& forumBase) {
  std::vector<MemberRankEntry> entries;
  for (const Text& piece : SplitText(TextBetween(page, "最近24小时发帖数", "排行榜数据已被缓存"), ">去串个门")) {
    MemberRankEntry e;
    e.name = TextBetween(piece, "html\" target=\"_blank\">", "</a>");
    if (e.name.empty()) continue;
    e.posts = TextBetween(piece, "space\" target=\"_blank\">", "</a></p>");
    e.online = FindText(piece, "在线") != -1 ? "在线" : "下线";
    e.link = forumBase + "/space-uid-" + TextBetween(piece, "/space-uid-", ".html") + ".html";
    entries.push_back(std::move(e));
  }
  return entries;
}

void FetchThreadRankList(const Text& viewArgument) {
  // The view is CurrentRankView itself, which a tab change nested in the wait
  // rewrites; the address is composed before the wait anyway.
  const Text view = viewArgument;
  ShowRankCovers(true);
  TitleByPeriod();
  Text headers;
  const ByteSet bytes = HttpRequest(ThreadRankPageAddress(view, CurrentRankPeriod),
                                    HttpRequestOptions{.timeoutSeconds = HttpTimeoutSeconds, .rawHeaders = &headers});
  // Its markers are GBK: a ranking in UTF-8 is converted first.
  const Text page = net::PageBodyText(headers, bytes);
  const std::vector<ThreadRankEntry> entries = ParseThreadRankPage(page);
  Unit& list = U(mw::超级列表框_看贴);
  list.ClearRows();
  for (const ThreadRankEntry& e : entries) {
    const int r = list.InsertRow(-1);
    list.SetRowTexts(r, {ToText(list.RowCount()), e.title, e.forum, e.author, e.time, e.measure, e.link});
  }
  ShowRankCovers(false);
  CountListLoad();
  RebuildTitleCombo();
}

void FetchMemberRankList() {
  Unit& titles = U(mw::超级列表框_看贴);
  titles.SetColumnTitle(1, "用户名");
  titles.SetColumnTitle(2, "发贴数");
  titles.SetColumnTitle(3, "在线");
  const std::vector<MemberRankEntry> entries = ParseMemberRankPage(FetchPage(MemberRankPageAddress()), ForumBaseAddress());
  Unit& list = U(mw::超级列表框_看贴);
  list.ClearRows();
  for (const MemberRankEntry& e : entries) {
    const int r = list.InsertRow(-1);
    list.SetRowTexts(r, {ToText(list.RowCount()), e.name, e.posts, e.online, {}, {}, e.link});
  }
  CountListLoad();
}

void OnRankTabChanged() {
  Unit& tabs = U(mw::高级选择夹1);
  const int tab = tabs.CurrentTab();
  if (tab >= 0 && tab < kMemberTab) {
    U(mw::超级列表框_看贴).SetColumnTitle(5, kRankTabs[tab].measureTitle);
    CurrentRankView = kRankTabs[tab].view;
  }
  if (U(mw::高级选择夹1).CurrentTab() != kMemberTab) {
    Unit& list = U(mw::超级列表框_看贴);
    list.SetColumnTitle(3, "作者");
    list.SetColumnTitle(1, "标题");
    list.SetColumnTitle(2, "版块");
    FetchThreadRankList(CurrentRankView);
  }
  // Read once more: a tab change inside the wait above counts here.
  if (U(mw::高级选择夹1).CurrentTab() == kMemberTab) FetchMemberRankList();
}

void ShowWeekRankList() { ShowPeriod(kWeek); }
void ShowMonthRankList() { ShowPeriod(kMonth); }
void ShowTodayRankList() { ShowPeriod(kToday); }
void ShowAllRankList() { ShowPeriod(kAll); }

void BindRankListRoutines(Runtime& runtime) {
  runtime.BindRoutine("OnRankTabChanged", OnRankTabChanged);
  runtime.BindRoutine("ShowWeekRankList", ShowWeekRankList);
  runtime.BindRoutine("ShowMonthRankList", ShowMonthRankList);
  runtime.BindRoutine("ShowTodayRankList", ShowTodayRankList);
  runtime.BindRoutine("ShowAllRankList", ShowAllRankList);
}

}  // namespace korvane
