// The two fetch tabs that list more than one page: the credit log with the
// member's credit summary, and a member's replies.

#include "assistant/globals.h"
#include "forms/notice_window.h"
#include "notices/credit_reply_parsers.h"
#include "notices/notice_fill.h"
#include "notices/notice_lists.h"
#include "notices/notice_pages.h"
#include "platform/net/fetch.h"
#include "platform/runtime/runtime.h"

namespace korvane {

namespace nw = forms::notice_window;

void FetchCreditsPage() {
  NoticeViewerLoadCount = 0;
  const NoticeFill fill;
  const std::vector<Text> entries = CreditLogEntries(FetchPage(CreditLogPage()));
  if (fill.Stale()) return;
  U(nw::超级列表框1).ClearRows();
  const Text summary = CreditSummary(FetchPage(CreditBasePage()));
  if (fill.Stale()) return;
  if (!summary.empty()) AppendNoticeRow({summary, {}, {}});
  for (const Text& entry : entries) {
    const Text line = CreditLogLine(entry);
    if (!line.empty()) AppendNoticeRow({line, {}, {}});
  }
}

void FetchMyReplies() {
  const NoticeFill fill;
  U(nw::超级列表框1).ClearRows();
  for (int n = 1; n <= 3; ++n) {
    const Text page = FetchPage(MyRepliesPage(n));
    if (fill.Stale()) return;
    if (FindText(page, kNoReplyRows) != -1) return;
    for (const NoticeListRow& row : ParseReplyPage(page)) AppendNoticeRow(row);
  }
}

}  // namespace korvane
