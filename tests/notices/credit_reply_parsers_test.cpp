// The credit and reply parsers on small page pieces: both forms of a credit
// change, the date, the summary, the title rule and where a reply list ends.

#include <gtest/gtest.h>

#include "notices/credit_reply_parsers.h"

namespace korvane {
namespace {

// One credit log row as the forum writes it (CR LF line ends).
Text LogRow(const Text& action, const Text& change, const Text& time) {
  // One credit log row: action, change and time cells around a fixed detail cell whose thread
  // title sits in <strong>, every line ended with CR LF as the parser meets them.
  return "<tr>\r\n<td><a href=\"home.php?mod=spacecp&amp;ac=credit&amp;op=log&amp;optype=RPR\">" + action +
         "</a></td>\r\n<td>" + change +
         "</td>\r\n<td><a href=\"forum.php?mod=viewthread&amp;tid=47\" target=\"_blank\">主题: <strong>截图工具"
         "</strong> 的回复</a></td>\r\n<td>" + time + "</td>\r\n</tr>\r\n";
}

// The date cell "2013-05-12 10:22" shows as "05/12 10:22", with the year dropped and the dash
// turned to a slash; a time cell that is no date leaves the date empty, so the line starts with a
// blank. A row whose change cell holds only blanks gives an empty line.
TEST(CreditLog, EachEntryShowsDateChangeAndDetail) {
  struct Case {
    const char* what;
    Text row;
    Text line;
  };
  // In the second case the <br/> between the two changes becomes one blank and the span tags go,
  // giving "积分 +2 热心值 +1".
  const Case cases[] = {
      {"one credit", LogRow("发表回复", "积分 <span class=\"xi1\">+1</span>", "2013-05-12 10:22"),
       "05/12 10:22 发表回复 积分 +1 截图工具  的回复"},
      {"with 热心值 on a second line",
       LogRow("发表主题", "积分 <span class=\"xi1\">+2</span><br/>热心值 <span class=\"xi1\">+1</span>",
              "2013-05-11 20:05"),
       "05/11 20:05 发表主题 积分 +2 热心值 +1 截图工具  的回复"},
      {"a time cell that is no date", LogRow("任务", "积分 <span class=\"xi1\">-3</span>", "昨天"),
       " 任务 积分 -3 截图工具  的回复"},
      {"only blanks in the change", "<tr>\r\n<td>  </td>\r\n<td>2013-05-12 10:22</td>\r\n<strong>x</strong></a>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CreditLogLine(c.row), c.line);
  }
}

// The header row holds <th> cells rather than log cells, so the piece ending it splits off as an
// entry of its own whose line is empty, as is the piece before "</table>".
TEST(CreditLog, EntriesAreTheRowsAfterTheHeaderCell) {
  const Text page = "<table><tr><th>操作</th><th width=\"100\">变更时间</th>\r\n</tr>\r\n" +
                    LogRow("a", "积分 <span class=\"xi1\">+1</span>", "2013-05-12 10:22") +
                    LogRow("b", "积分 <span class=\"xi1\">+2</span>", "2013-05-12 10:23") + "</table>";
  const std::vector<Text> entries = CreditLogEntries(page);
  // The header row's end, the two rows, and what stands before "</table>".
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(CreditLogLine(entries[0]), "");
  // The 21 bytes are 12 for "05/12 10:23 ", 2 for "b ", 4 for the two double-byte characters and 3
  // for " +2", so the check stops just after the change.
  EXPECT_EQ(CreditLogLine(entries[2]).substr(0, 21), "05/12 10:23 b 积分 +2");
  EXPECT_EQ(CreditLogLine(entries[3]), "");
  // An empty page yields no entries at all, not one empty entry.
  EXPECT_TRUE(CreditLogEntries("").empty());
}

// Labels keep their names, but blanks, colons, units such as "点", "次" and "CB", and the "[充值]"
// tail are dropped. Without the "积分:" form nothing is summarised; with only the points, the other
// five labels still appear with empty values.
TEST(CreditSummary, SixValuesWithTheirLabelsOrNothingWithoutPoints) {
  const Text base =
      "<a id=\"extcreditmenu\">积分: 10</a>\r\n<li><em> Mossbrook币: </em>2 CB &nbsp; [充值]</li>\r\n"
      "<li><em>热心值: </em>3 点</li>\r\n<li><em>威望: </em>0 点</li>\r\n<li><em>贡献值: </em>1 点</li>\r\n"
      "<li><em>违规: </em>0 次</li>";
  EXPECT_EQ(CreditSummary(base), "积分10 Mossbrook币2 热心值3 威望0 贡献值1 违规0");
  EXPECT_EQ(CreditSummary(ReplaceSubText(base, "积分:", "积分")), "");
  EXPECT_EQ(CreditSummary("积分: 7</a>"), "积分7 Mossbrook币 热心值 威望 贡献值 违规");
}

// Up to 30 bytes a title stays whole; a longer one is cut to 28 bytes plus "…", or to 27 when the
// 28th byte is the first half of a double-byte character.
TEST(ReplyTitles, LongTitlesAreCutOnACharacterBoundary) {
  struct Case {
    const char* what;
    Text title;
    Text shown;
  };
  // Traces: 16 double-byte characters are 32 bytes, so 14 of them fill 28 bytes; "a" plus 16 of
  // them is 33 bytes, and 28 would split the 14th, so "a" and 13 stay.
  const Case cases[] = {
      {"30 bytes stay whole", Text(30, 'a'), Text(30, 'a')},
      {"31 bytes", Text(31, 'a'), Text(28, 'a') + "…"},
      {"double-byte characters end at 28", "一二三四五六七八九十一二三四五六", "一二三四五六七八九十一二三四…"},
      {"the 28th byte would split one", "a一二三四五六七八九十一二三四五六", "a一二三四五六七八九十一二三…"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShortenTitle(c.title), c.shown);
  }
}

// One reply row of the member's thread list as the forum writes it.
Text ReplyRow(const Text& title, const Text& forum) {
  // One reply row: its first link carries the post id 9001, while the title link's pid is empty.
  return "<tr class=\"bw0_all\">\r\n<td class=\"icn\"><a href=\"forum.php?mod=redirect&amp;goto=findpost&amp;"
         "ptid=47&amp;pid=9001\" title=\"新窗口打开\" target=\"_blank\"><img src=\"f.gif\" /></a></td>\r\n"
         "<th><a href=\"forum.php?mod=redirect&amp;goto=findpost&amp;ptid=47&amp;pid=\" target=\"_blank\">" +
         title + "</a></th>\r\n<td class=\"frm\"><img src=\"forum.gif\" /> <a href=\"forum-2-1.html\" class=\"xg1\">" +
         forum + "</a></td>\r\n</tr>\r\n";
}

// The hidden span before the table already holds the pager word, and the footer holds "bw0_all"
// and the link pieces, so rows found outside the list would show up here.
Text ReplyPage(const Text& rows, bool nextPage) {
  return "<span style=\"display:none\">← 上一页 | 下一页 →</span>\r\n<table><tr class=\"th\"><th>帖子</th>"
         "<td class=\"by\"><cite>最后发帖</cite></td></tr>\r\n" + rows + "</table>\r\n" +
         (nextPage ? "<div class=\"pg\"><a href=\"p2\" class=\"nxt\">下一页</a></div>\r\n" : "") +
         "<div class=\"ft\">bw0_all <a href=\"x\" title=\"y\">pid=\" target=\"_blank\">footer</a></div>";
}

// The row with an empty title is dropped, leaving two. Content is title and forum joined by "|||",
// and the link is the first link's address with "&amp;" turned to "&"; both hold whether or not a
// pager follows the table.
TEST(ReplyPages, RowsRunToThePagerOrOnTheLastPageToTheEndOfTheList) {
  const Text rows = ReplyRow("截图工具", "电脑软件") + ReplyRow("", "电脑软件") + ReplyRow("天气", "水漫金山");
  for (const bool nextPage : {true, false}) {
    SCOPED_TRACE(nextPage);
    const auto parsed = ParseReplyPage(ReplyPage(rows, nextPage));
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0], (NoticeListRow{"截图工具|||电脑软件",
                                        "forum.php?mod=redirect&goto=findpost&ptid=47&pid=9001", ""}));
    EXPECT_EQ(parsed[1].content, "天气|||水漫金山");
  }
  // A piece with the pager word and no list gives no rows.
  EXPECT_TRUE(ParseReplyPage("下一页 bw0_all pid=\" target=\"_blank\">x</a>").empty());
}

}  // namespace
}  // namespace korvane
