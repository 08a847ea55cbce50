/*
 * Turns notice-window pages into NoticeListRow values by cutting the text between fixed marker
 * strings, then splitting on line breaks or entry ends. Nothing here touches a window, so any page
 * text can be parsed.
 */
#include "notices/notice_parsers.h"

#include "notices/notice_pages.h"

namespace korvane {

Text NoticeSeparator(const Text& kind) {
  if (kind == "提醒") return " 屏蔽 ";
  if (kind == "贴子") return "   ";
  if (kind == "点评") return "   查看 ?  屏蔽 ";
  if (kind == "提到") return "现在去看看";
  return {};
}

std::vector<NoticeListRow> ParseNoticeLines(const Text& pageText, const Text& kind) {
  // The link words of a post notice would otherwise make a line of its own
  // kind look like it holds another separator.
  const Text text = ReplaceSubText(pageText, "查看  屏蔽", "");
  const Text separator = NoticeSeparator(kind);
  std::vector<NoticeListRow> rows;
  for (const Text& line : SplitText(TextBetween(text, "\r\n  屏蔽", "免责声明"), "\r\n")) {
    const std::vector<Text> pieces = SplitText(line, separator);
    if (pieces.size() < 2) continue;
    rows.push_back({pieces.front(), {}, {}});
  }
  return rows;
}

std::vector<NoticeListRow> ParseDarkroomLines(const Text& pageText) {
  std::vector<NoticeListRow> rows;
  for (const Text& line : SplitText(TextBetween(pageText, "操作时间操作理由", "更多\r\n免责声明"), "\r\n")) {
    if (!line.empty()) rows.push_back({line, {}, {}});
  }
  return rows;
}

std::vector<NoticeListRow> ParsePrivateMessages(const Text& page) {
  std::vector<NoticeListRow> rows;
  // Cut at each reply link, one entry per conversation.
  for (const Text& entry : SplitText(TextBetween(page, "</a> <em>&rsaquo;</em>", "免责声明"), ">回复</a>")) {
    // Only the five characters "nbsp;" go: the ampersand before them stays.
    const Text sender = ReplaceSubText(TextBetween(entry, "class=\"xw1\">", "</a> 对"), "nbsp;", "");
    if (sender.empty()) continue;
    // Line breaks inside a message become blanks so the message stays on one list row.
    Text message = ReplaceSubText(TextBetween(entry, "说 :<br />\r\n", "&nbsp;  <br />"), "\r\n", " ");
    message = ReplaceSubText(TrimSpaces(message), "nbsp;", "");
    // The correspondent's touid, from the entry's first value attribute, builds the link through
    // PrivateMessageLink, leading blank included.
    const Text touid = RemoveAllSpaces(TextBetween(entry, "value=\"", "\" />"));
    // The count as the page shows it, so ">共 5 条" gives "5".
    const Text count = RemoveAllSpaces(TextBetween(entry, ">共", "条"));
    rows.push_back({sender + "对您说:" + message, PrivateMessageLink(touid), count});
  }
  return rows;
}

}  // namespace korvane
