#pragma once
// Parsers of the credit pages and of the member's reply pages, from a page's
// HTML to rows. They touch no window.

#include <vector>

#include "notices/notice_row.h"

namespace korvane {

// The entries of the credit log page: its table after the header cell
// "变更时间", cut at each row end.
std::vector<Text> CreditLogEntries(const Text& logPage);

// One entry's row text: "<month/day time> <change> <detail>"; empty when the
// entry shows no change.
Text CreditLogLine(const Text& entry);

// The six base credits of the credit base page in one text, "积分10
// Mossbrook币2 热心值3 ..."; empty when the page shows no points.
Text CreditSummary(const Text& basePage);

// What a reply page that lists nothing says; the list ends there.
inline constexpr char kNoReplyRows[] = "还没有相关的帖子";

// One row per reply of a reply page: "<title>|||<forum>" and the reply's link.
std::vector<NoticeListRow> ParseReplyPage(const Text& page);

// A title longer than 30 bytes: its first 28 bytes and "…", one byte fewer
// when the 28th would cut a double-byte character in two.
Text ShortenTitle(const Text& title);

}  // namespace korvane
