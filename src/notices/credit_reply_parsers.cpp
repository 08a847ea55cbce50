#include "notices/credit_reply_parsers.h"

namespace korvane {

namespace {

Text Compact(const Text& page, const char* left, const char* right) {
  return RemoveAllSpaces(TextBetween(page, left, right));
}

// The byte length of the longest run of whole characters within `limit`.
int WholeCharactersWithin(const Text& text, int limit) {
  int at = 0;
  while (at < static_cast<int>(text.size())) {
    const bool pair = IsGbkLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < static_cast<int>(text.size());
    const int length = pair ? 2 : 1;
    if (at + length > limit) break;
    at += length;
  }
  return at;
}

}  // namespace

std::vector<Text> CreditLogEntries(const Text& logPage) {
  return SplitText(TextBetween(logPage, "变更时间</th", "</table>"), "</tr>");
}

Text CreditLogLine(const Text& entry) {
  // The action, then the credit's name and its change; an entry that also
  // changes 热心值 has it on a second line of the same cell.
  Text change = TextBetween(entry, "\">", "</a></td>") + " " + TextBetween(entry, "</td>\r\n<td>", "<span class=");
  if (FindText(entry, "热心") == -1) {
    change += TextBetween(entry, "1\">", "</span></td>");
  } else {
    change += TextBetween(entry, "1\">", "</span><br/>") + " " + TextBetween(entry, "</span><br/>", "<span class=") +
              TextBetween(TextBetween(entry, "热心值", "</td>"), "\">", "</span>");
  }
  if (RemoveAllSpaces(change).empty()) return {};
  const Text detail = TextBetween(entry, "<strong>", "</strong>") + " " + TextBetween(entry, "</strong>", "</a>");
  // "2013-05-12 10:22" shows as "05/12 10:22".
  const Text date = ReplaceSubText(TextBetween(TextBetween(entry, "<td>2", ">"), "-", "<"), "-", "/");
  return date + " " + change + " " + detail;
}

Text CreditSummary(const Text& basePage) {
  const Text points = Compact(basePage, "积分:", "</a>");
  if (points.empty()) return {};
  return "积分" + points + " Mossbrook币" + Compact(basePage, "Mossbrook币: </em>", "CB &nbsp") + " 热心值" +
         Compact(basePage, "热心值: </em>", "点</li>") + " 威望" + Compact(basePage, "威望: </em>", "点</li>") +
         " 贡献值" + Compact(basePage, "贡献值: </em>", "点</li>") + " 违规" +
         Compact(basePage, "违规: </em>", "次</li>");
}

Text ShortenTitle(const Text& title) {
  if (TextLength(title) <= 30) return title;
  return TextLeft(title, WholeCharactersWithin(title, 28)) + "…";
}

std::vector<NoticeListRow> ParseReplyPage(const Text& page) {
  constexpr char kListStart[] = "最后发帖</cite></td>";
  const int start = FindText(page, kListStart, 1, /*ignoreCase=*/true);
  if (start == -1) return {};
  // The pager's "下一页" ends the list on every page but the last, which
  // ends at its table. Only what follows the list's start counts: the word
  // may stand earlier on the page too.
  const Text list = TextMiddle(page, start, TextLength(page));
  Text rowsText = TextBetween(list, kListStart, "下一页");
  if (FindText(list, "下一页") == -1) {
    const Text rest = TextMiddle(list, TextLength(kListStart) + 1, TextLength(list));
    const int end = FindText(rest, "</table>", 1, /*ignoreCase=*/true);
    rowsText = end == -1 ? rest : TextLeft(rest, end - 1);
  }
  std::vector<NoticeListRow> rows;
  for (const Text& entry : SplitText(rowsText, "bw0_all")) {
    const Text title = ShortenTitle(TextBetween(entry, "pid=\" target=\"_blank\">", "</a>"));
    if (title.empty()) continue;
    const Text link = ReplaceSubText(TextBetween(entry, "<a href=\"", "\" title="), "amp;", "");
    const Text forum = TextBetween(TextBetween(entry, "/> <a href=", "a>"), ">", "</");
    rows.push_back({title + "|||" + forum, link, {}});
  }
  return rows;
}

}  // namespace korvane
