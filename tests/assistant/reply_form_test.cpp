// What a reply post sends and the small rules around it, without a forum.

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "assistant/auto_reply.h"
#include "assistant/post_outcome.h"
#include "assistant/post_record.h"
#include "assistant/reply_form.h"
#include "resources/resources.h"
#include "web/forum_settings.h"

namespace korvane {
namespace {

// In these cases only ASCII letters and digits stay as they are; every other byte becomes %XX, so
// "顶" gives its two GBK bytes B6 A5, an empty message gives "message=" and the other fields follow
// unchanged, subject "++" included.
TEST(ReplyForm, TheBodyEncodesTheGbkMessageByteByByteAndKeepsTheOtherFieldsAsTheyStand) {
  struct Case {
    Text message;
    Text encoded;
  };
  const Case cases[] = {
      {"abc 1", "abc%201"},
      {"{:1_902:}", "%7B%3A1%5F902%3A%7D"},
      {"顶", "%B6%A5"},
      {"a-b.c_d", "a%2Db%2Ec%5Fd"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The message is GBK text, so it is converted to UTF-8 for the failure output.
    EXPECT_EQ(ReplyForm(c.message, 1368326400, "f3a9c2d1"),
              "message=" + c.encoded + "&posttime=1368326400&formhash=f3a9c2d1&usesig=1&subject=++&connect_publish_t=1")
        << GbkToUtf8(c.message);
  }
}

// Forum and thread ids go into the query exactly as given; an empty forum id leaves "fid=" with
// nothing after it.
TEST(ReplyForm, TheEndpointPutsForumAndThreadIdsInTheQueryUnencoded) {
  SetForumBaseAddress("http://forum.test");
  EXPECT_EQ(ReplyPostEndpoint("2", "47"),
            "http://forum.test/forum.php?mod=post&action=reply&fid=2&tid=47&extra=page%3D1&replysubmit=yes"
            "&infloat=yes&handlekey=fastpost&inajax=1");
  EXPECT_EQ(ReplyPostEndpoint("", "47"),
            "http://forum.test/forum.php?mod=post&action=reply&fid=&tid=47&extra=page%3D1&replysubmit=yes"
            "&infloat=yes&handlekey=fastpost&inajax=1");
}

// The forum id is the argument of parseInt('…'), and the form hash is found although the page
// writes FormHash and LOGOUT in other letter cases; a page without either marker gives an empty
// result.
TEST(ReplyForm, ForumIdAndFormHashAreCutFromTheThreadPage) {
  const Text page =
      "<script>var fid = parseInt('36'), tid = parseInt('4701');</script>"
      "<a href=\"member.php?mod=logging&amp;action=LOGOUT&amp;FormHash=ab12cd\">退出</a>";
  EXPECT_EQ(ForumIdOf(page), "36");
  EXPECT_EQ(FormHashOf(page), "ab12cd");  // markers are found whatever their letter case
  EXPECT_EQ(ForumIdOf("<p>no script here</p>"), "");
  EXPECT_EQ(FormHashOf(""), "");
}

// Ids are ASCII digits only, with the empty id accepted; a full-width digit, a space or a percent
// sign is rejected. Hashes are ASCII letters and digits, with empty accepted.
TEST(ReplyForm, OnlyDigitIdsAndAlphanumericHashesMayGoOnTheWire) {
  for (const char* id : {"", "0", "47", "4700"}) EXPECT_TRUE(IsSafeId(id)) << id;
  for (const char* id : {"2&tid=9", "47 ", "4a", "%32", "２"}) EXPECT_FALSE(IsSafeId(id)) << id;
  for (const char* hash : {"", "f3a9c2d1", "ABCdef09"}) EXPECT_TRUE(IsSafeFormHash(hash)) << hash;
  for (const char* hash : {"ab&usesig=0", "ab cd", "ab%26", "a=b", "哈希"}) EXPECT_FALSE(IsSafeFormHash(hash)) << hash;
}

// A fixed seed makes the draws repeatable; over 2000 draws every one of the 42 codes comes up, and
// the smiley goes before the reply and after it more than 850 times each.
TEST(ReplyForm, EverySmileyCodeAndBothOrdersComeUp) {
  SeedRandom(11);
  const std::vector<Text> codes = SplitText(SmileyCodes(), "|");
  ASSERT_EQ(codes.size(), 42u);
  EXPECT_EQ(codes.front(), "{:1_902:}");
  EXPECT_EQ(codes.back(), "{:300_970:}");
  std::set<Text> picked;
  int codeFirst = 0;
  int replyFirst = 0;
  for (int i = 0; i < 2000; ++i) {
    picked.insert(PickSmiley());
    const Text message = ComposeMessage("顶顶", true);
    // rfind at position 0 tests whether the message starts with the reply; "顶顶" is 4 bytes in GBK,
    // hence the 4 in substr.
    if (message.rfind("顶顶", 0) == 0) {
      ++replyFirst;
      EXPECT_NE(std::find(codes.begin(), codes.end(), message.substr(4)), codes.end()) << message;
    } else {
      ++codeFirst;
      ASSERT_GE(message.size(), 4u);
      EXPECT_EQ(message.substr(message.size() - 4), "顶顶");
      EXPECT_NE(std::find(codes.begin(), codes.end(), message.substr(0, message.size() - 4)), codes.end());
    }
  }
  EXPECT_EQ(picked.size(), 42u);
  EXPECT_GT(codeFirst, 850);
  EXPECT_GT(replyFirst, 850);
  // With the flag off the message comes back unchanged.
  EXPECT_EQ(ComposeMessage("abc 1", false), "abc 1");
}

// File time counts 100 ns ticks from 1601; subtracting 116444736000000000 (1601 to 1970 in those
// ticks) gives Unix time, still in 100 ns ticks, so file time 0 comes out negative.
TEST(ReplyForm, UnixTimeComesFromFileTimeTicks) {
  struct Case {
    std::int64_t ticks;
    std::int64_t unixTicks;
  };
  const Case cases[] = {
      {116444736000000000LL, 0},
      {116444736000000000LL + 13683264000000000LL, 13683264000000000LL},
      {0, -116444736000000000LL},
  };
  for (const Case& c : cases) EXPECT_EQ(FileTimeToUnix(c.ticks), c.unixTicks);

  // time() reads glibc's coarse clock, which lags the precise one by a tick:
  // just past a second's turn it still gives the second before.
  const auto now = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  // The two readings bracket both calls, so seconds lies between them and milliseconds / 1000 lies
  // between seconds and after.
  const std::int64_t before = now();
  const std::int64_t seconds = UnixTime(false);
  const std::int64_t milliseconds = UnixTime(true);
  const std::int64_t after = now();
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);
  EXPECT_GE(milliseconds / 1000, seconds);
  EXPECT_LE(milliseconds / 1000, after);
}

// An id counts only as a whole line, after trimming blanks and with LF alone also ending a line:
// "47" is not found in "147", nor "4" in "47"; an empty id is found in any non-empty record.
TEST(PostRecord, AnIdIsRecordedOnlyAsAWholeLine) {
  struct Case {
    const char* record;
    const char* id;
    bool recorded;
  };
  const Case cases[] = {
      {"\r\n147", "47", false},
      {"\r\n147", "147", true},
      {"\r\n47\r\n1470", "47", true},
      {"\r\n4700\r\n47", "47", true},
      {"\r\n 47 ", "47", true},        // a line's blanks do not count
      {"\r\n47", "4", false},
      {"47\n48", "48", true},          // a line ended by LF alone is still a line
      {"", "47", false},
      {"\r\n147", "", true},           // an id naming no thread counts as recorded...
      {"", "", false},                 // ...unless nothing is recorded at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordHolds(c.record, c.id), c.recorded) << c.record << " / " << c.id;
  }
}

// Each view moves to one of the other views by the draw, never staying put; "my", an empty name,
// an unknown name and the upper-case "NEW" all go to new, newthread or hot for draws 3, 2 and 1.
TEST(GuideRotation, TheHourlyLimitMovesToAnotherOfTheThreeViews) {
  struct Case {
    const char* before;
    int draw;
    const char* after;
  };
  const Case cases[] = {
      {"new", 3, "newthread"}, {"new", 2, "newthread"}, {"new", 1, "hot"},
      {"newthread", 3, "new"}, {"newthread", 2, "hot"}, {"newthread", 1, "hot"},
      {"hot", 3, "new"},       {"hot", 2, "newthread"}, {"hot", 1, "new"},
      {"my", 3, "new"},        {"my", 2, "newthread"},  {"my", 1, "hot"},
      {"", 3, "new"},          {"NEW", 3, "new"},       {"sofa", 1, "hot"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GuideViewAfterLimit(c.before, c.draw), c.after) << c.before << " " << c.draw;
  }
}

// Draws cover every whole number from box − 2 to box + 2, cut at 0 below: box 1 gives 0..3, and
// 2.9 gives 0..4, so the fraction is dropped.
TEST(RestDraws, ThePostsBeforeARestAndItsMinutesLieWithinTwoOfTheBoxes) {
  struct Case {
    double box;
    int low;
    int high;
  };
  const Case cases[] = {{10, 8, 12}, {1, 0, 3}, {8, 6, 10}, {0, 0, 2}, {2.9, 0, 4}};
  SeedRandom(5);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) seen.insert(DrawWithinTwoOf(c.box));
    EXPECT_EQ(*seen.begin(), c.low) << c.box;
    EXPECT_EQ(*seen.rbegin(), c.high) << c.box;
    EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1) << c.box;
  }
}

// Seconds are divided by 60 and rounded up: 61 → 2, 60 → 1, 0 → 0.
TEST(Countdown, MinutesLeftAreRoundedUp) {
  const std::pair<int, int> cases[] = {{64, 2}, {61, 2}, {60, 1}, {59, 1}, {1, 1}, {0, 0}, {3600, 60}, {3599, 60}};
  for (const auto& [seconds, minutes] : cases) EXPECT_EQ(CountdownMinutes(seconds), minutes) << seconds;
}

// Only exact names are excluded, the empty name among them; a trailing space or a shorter prefix
// makes a forum answerable.
TEST(Countdown, ExcludedForumsAndTheBountyForumAreNeverAnswered) {
  for (const char* forum : {"", "回收站", "站务处理", "证据区", "投诉举报区", "悬赏问答区"}) {
    EXPECT_FALSE(IsAnswerableForum(forum)) << GbkToUtf8(forum);
  }
  for (const char* forum : {"水漫金山", "电脑软件", "悬赏问答区 ", "回收"}) {
    EXPECT_TRUE(IsAnswerableForum(forum)) << GbkToUtf8(forum);
  }
}

}  // namespace
}  // namespace korvane
