// The two fetch tabs that list more than one page: the credit log with the
// member's credit summary, and a member's replies.

#include "assistant/globals.h"
#include "forms/notice_window.h"
#include "notices/credit_reply_parsers.h"
#include "notices/notice_lists.h"
#include "notices/notice_pages.h"
#include "notices/notice_window.h"
#include "platform/net/fetch.h"
#include "platform/runtime/runtime.h"

namespace korvane {

namespace nw = forms::notice_window;

void FetchCreditsPage() {
  NoticeViewerLoadCount = 0;
  const NoticeWindowWatch watch;
  const std::vector<Text> entries = CreditLogEntries(FetchPage(CreditLogPage()));
  if (watch.Closed()) return;
  // Cleared between the two fetches: rows that other handlers add while the
  // base page is on its way stay above the summary.
  U(nw::超级列表框1).ClearRows();
  const Text summary = CreditSummary(FetchPage(CreditBasePage()));
  if (watch.Closed()) return;
  if (!summary.empty()) AppendNoticeRow({summary, {}, {}});
  for (const Text& entry : entries) {
    const Text line = CreditLogLine(entry);
    if (!line.empty()) AppendNoticeRow({line, {}, {}});
  }
}

void FetchMyReplies() {
  const NoticeWindowWatch watch;
  U(nw::超级列表框1).ClearRows();
  for (int n = 1; n <= 3; ++n) {
    const Text page = FetchPage(MyRepliesPage(n));
    if (watch.Closed()) return;
    if (FindText(page, kNoReplyRows) != -1) return;
    for (const NoticeListRow& row : ParseReplyPage(page)) AppendNoticeRow(row);
  }
}

}  // namespace korvane
