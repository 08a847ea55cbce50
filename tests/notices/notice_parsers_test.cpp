// The notice window's parsers on small page pieces that show each rule:
// separators, the removed link words, punished members, private messages.

#include <gtest/gtest.h>

#include "notices/notice_parsers.h"
#include "web/forum_settings.h"

namespace korvane {
namespace {

// A notice page's text with `lines` in its notice area.
Text NoticeText(const Text& lines) {
  // The second line, holding 屏蔽, opens the notice area and the trailing 免责声明 line closes it, so
  // the parser reads only `lines`, with the same CR LF breaks as the rendered page.
  return "我的帖子\r\n  屏蔽的提醒类型可在提醒设置中管理\r\n" + lines + "\r\n免责声明：本站内容";
}

// Keeps only each row's content, so the expectations can be plain lists of text that ignore the
// link and count columns.
std::vector<Text> Contents(const std::vector<NoticeListRow>& rows) {
  std::vector<Text> contents;
  for (const NoticeListRow& row : rows) contents.push_back(row.content);
  return contents;
}

TEST(NoticeLines, EachKindCutsItsLinesAtItsOwnSeparator) {
  struct Case {
    const char* kind;
    Text line;
    std::vector<Text> rows;
  };
  // Each case gives a kind, one notice line and the contents expected. Under 贴子 the row is the
  // piece before the first three-blank run: "A   B   C" gives "A", "   A" gives an empty row, and
  // "A   " gives none. Under 点评 only the line with an ASCII "?" among its link words yields a row.
  // Under 提到 the row ends at the comma before 现在去看看. Under 提醒 the row is the text before " 屏蔽 ",
  // and it needs the blank in front. 小黑屋 and an empty kind get no rows from this parser.
  const Case cases[] = {
      {"贴子", "A   B   C", {"A"}},
      {"贴子", "A   ", {}},  // one piece only
      {"贴子", "   A", {""}},
      // The link words go before the cut: what stays is one piece.
      {"贴子", "X   查看  屏蔽", {}},
      {"点评", "lily 点评了   查看 ?  屏蔽 10:22", {"lily 点评了"}},
      {"点评", "lily 点评了   查看 ？  屏蔽 10:22", {}},  // a full-width question mark
      {"点评", "lily 点评了   查看  屏蔽 10:22", {}},
      {"提到", "tom 提到了您，现在去看看 10:22", {"tom 提到了您，"}},
      {"提醒", "加入精华 屏蔽 2013-5-12", {"加入精华"}},
      {"提醒", "加入精华屏蔽 2013-5-12", {}},
      {"小黑屋", "A   B 屏蔽 C现在去看看", {}},
      {"", "A   B", {}},
  };
  for (const Case& c : cases) {
    // The trace passes the line through GbkToUtf8, so a failing case names its line in readable
    // form.
    SCOPED_TRACE(std::string(c.kind) + "|" + GbkToUtf8(c.line));
    EXPECT_EQ(Contents(ParseNoticeLines(NoticeText(c.line), c.kind)), c.rows);
  }
}

TEST(NoticeLines, OnlyTheAreaBetweenTheBlockLineAndTheDisclaimerCounts) {
  // The head line also has a three-blank run but comes before the 屏蔽 line, and "C   3" comes after
  // 免责声明, so only A and B become rows.
  const Text text = "head   line\r\n  屏蔽 types\r\nA   1\r\nB   2\r\n免责声明\r\nC   3";
  EXPECT_EQ(Contents(ParseNoticeLines(text, "贴子")), (std::vector<Text>{"A", "B"}));
  // Without a block line and a disclaimer there is no notice area, so a separator alone yields
  // nothing.
  EXPECT_TRUE(ParseNoticeLines("no notice area   here", "贴子").empty());
  EXPECT_TRUE(ParseNoticeLines("", "贴子").empty());
}

TEST(DarkroomLines, EveryNonEmptyLineIsOneMemberAndBlankLinesCountToo) {
  // Members are the lines between the header ending in 操作理由 and the 更多 line. Empty lines are
  // dropped, but the line of three blanks stays as a member.
  const Text text =
      "小黑屋\r\n用户名操作行为过期时间操作时间操作理由\r\n"
      "spam001禁止发言2013-6-1\r\n\r\n   \r\nflood88禁止访问永久\r\n\r\n更多\r\n免责声明：";
  EXPECT_EQ(Contents(ParseDarkroomLines(text)),
            (std::vector<Text>{"spam001禁止发言2013-6-1", "   ", "flood88禁止访问永久"}));
  // With 更多 and 免责声明 on one line and no 小黑屋 line, the parser gives no members at all, not even A.
  EXPECT_TRUE(ParseDarkroomLines("操作时间操作理由\r\nA\r\n更多 免责声明").empty());
}

// One conversation of the private-message page as the forum writes it.
Text Conversation(const Text& sender, const Text& message, const Text& touid, const Text& count) {
  // One dd block in this order: the sender in an xw1 link, " 对 您 说 :", the message ending in
  // "&nbsp;  <br />", a hidden touid input, the count inside 共…条, and a reply link.
  return "<dd class=\"ptm pm_c\">\r\n<a href=\"space-uid-2.html\" target=\"_blank\" class=\"xw1\">" + sender +
         "</a> 对 您 说 :<br />\r\n" + message + "&nbsp;  <br />\r\n<span class=\"xg1\">2013-5-12</span>\r\n"
         "<input type=\"hidden\" name=\"touid\" value=\"" + touid + "\" />\r\n<span class=\"xg1\">共" + count +
         "条</span>\r\n</dd>\r\n<dd class=\"pm_o\"><a href=\"home.php?mod=space&amp;do=pm\" class=\"xi2\">回复</a></dd>\r\n";
}

// Surrounds the conversations with a breadcrumb bar and a footer disclaimer.
Text MessagePage(const Text& conversations) {
  return "<div id=\"pt\"><a href=\"/\">Mossbrook论坛</a> <em>&rsaquo;</em> <a href=\"pm\">消息</a></div>\r\n" +
         conversations + "<div id=\"ft\">免责声明：本站内容</div>";
}

TEST(PrivateMessages, SenderMessageLinkAndCountOfEachConversation) {
  // Each row's link is built on this base, after a leading blank.
  SetForumBaseAddress("http://forum.example");
  // Case one: the CR LF inside "hi\r\nthere" turns into one blank, the blanks around 对您说: go, and
  // " 4 " is trimmed to "4". Case two: its touid " 5 " is trimmed inside the link.
  const auto rows = ParsePrivateMessages(MessagePage(Conversation("Tom", "hi\r\nthere", "123", " 4 ") +
                                                     Conversation("A&nbsp;B", "x&nbsp;y", " 5 ", "1")));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (NoticeListRow{"Tom对您说:hi there",
                                    " http://forum.example/home.php?mod=space&do=pm&subop=view&touid=123#last", "4"}));
  // Only "nbsp;" goes: the ampersand stays.
  EXPECT_EQ(rows[1].content, "A&B对您说:x&y");
  EXPECT_EQ(rows[1].link, " http://forum.example/home.php?mod=space&do=pm&subop=view&touid=5#last");
}

TEST(PrivateMessages, AnEntryWithoutSenderIsSkippedAndMissingPartsStayEmpty) {
  SetForumBaseAddress("http://forum.example");
  // This entry has a sender and a message but no touid input and no count span. It ends at
  // ">回复</a>".
  const Text noIdOrCount = "<a class=\"xw1\">Ann</a> 对 您 说 :<br />\r\nhello&nbsp;  <br />\r\n>回复</a>";
  // The first conversation has an empty sender, so it is dropped whole, message "lost" included.
  // The second still gives a row, with an empty touid in its link and an empty count.
  const auto rows = ParsePrivateMessages(MessagePage(Conversation("", "lost", "9", "2") + noIdOrCount));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (NoticeListRow{"Ann对您说:hello",
                                    " http://forum.example/home.php?mod=space&do=pm&subop=view&touid=#last", ""}));
  // An empty page gives no rows.
  EXPECT_TRUE(ParsePrivateMessages("").empty());
}

}  // namespace
}  // namespace korvane
