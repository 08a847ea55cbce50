// Searching, splitting, replacing and cutting between markers on GBK text.

#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace korvane {
namespace {

// "啊" is B0 A1, "中" D6 D0; "丂" is 81 40 and "丄" 81 41: a trail byte that
// reads as '@' or 'A' when taken alone.
struct FindCase {
  const char* name;
  std::string_view text;
  std::string_view sought;
  int start;
  bool ignoreCase;
  int expected;
};

TEST(FindText, Cases) {
  const FindCase cases[] = {
      {"plain", "abcabc", "bc", 1, false, 2},
      {"from start", "abcabc", "bc", 3, false, 5},
      {"start on match", "abcabc", "bc", 5, false, 5},
      {"absent", "abcabc", "x", 1, false, -1},
      {"case counts", "ABC", "b", 1, false, -1},
      {"case ignored", "xABC", "bc", 1, true, 3},
      {"start below one", "abc", "a", -4, false, 1},
      {"start past end", "abc", "a", 9, false, -1},
      {"empty sought", "abc", "", 1, false, 1},
      {"empty sought at start", "abc", "", 2, false, 2},
      {"empty sought in empty text", "", "", 1, false, -1},
      {"empty text", "", "a", 1, false, -1},
      {"double-byte", "x啊中", "中", 1, false, 4},
      // "啊啊" is B0 A1 B0 A1: "A1 B0" sits across two characters.
      {"no match across characters", "啊啊", "\xA1\xB0", 1, false, -1},
      {"trail byte not a char", "\x81\x41", "A", 1, false, -1},
      {"trail byte not a char, case folded", "\x81\x61", "A", 1, true, -1},
      {"letter after double-byte", "\x81\x41" "A", "A", 1, false, 3},
      // Folding must not turn 81 41 into 81 61 and make it equal to "丄".
      {"folding keeps trail bytes", "\x81\x41", "\x81\x61", 1, true, -1},
      {"start inside a character moves on", "中a中", "\xD0", 2, false, -1},
      {"start inside a character", "中中", "中", 2, false, 3},
      // A start inside a run of double-byte characters: the bytes A1 B0 at
      // 3 and 5 straddle two characters each.
      {"start on a trail byte", "A啊啊啊", "\xA1\xB0", 3, false, -1},
      // B0 A1 | A1 A1: the search from 2 must not take bytes 2-3 for a blank.
      {"start on a trail byte, later match", "啊\xA1\xA1", "\xA1\xA1", 2, false, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindText(c.text, c.sought, c.start, c.ignoreCase), c.expected) << c.name;
}

TEST(FindTextReverse, FindsLastMatchAtCharacterBoundary) {
  EXPECT_EQ(FindTextReverse("abcabc", "bc"), 5);
  EXPECT_EQ(FindTextReverse("abcABC", "bc", true), 5);
  EXPECT_EQ(FindTextReverse("abc", "x"), -1);
  EXPECT_EQ(FindTextReverse("", "x"), -1);
  // The last A1 A1 bytes start on the trail of "啊": the full-width blank at
  // 2 is the last real match.
  EXPECT_EQ(FindTextReverse("x\xA1\xA1\xB0\xA1\xA1", "\xA1\xA1"), 2);
  EXPECT_EQ(FindTextReverse("a中", ""), 2);
}

TEST(TextBetween, Cases) {
  struct Case {
    const char* name;
    std::string_view text, left, right, expected;
  };
  const Case cases[] = {
      {"plain", "<b>x</b>", "<b>", "</b>", "x"},
      {"first left, next right", "<b>1</b><b>2</b>", "<b>", "</b>", "1"},
      {"markers ignore case", "<TD>积分: 5</td>", "<td>", "</TD>", "积分: 5"},
      {"right searched after left", "]a[b]", "[", "]", "b"},
      {"left missing", "abc", "x", "c", ""},
      {"right missing", "abc", "a", "x", ""},
      {"right only before left", "c a b", "a", "c", ""},
      {"left at end", "abc", "c", "c", ""},
      {"empty piece", "ab", "a", "b", ""},
      {"double-byte markers", "用户组：中级会员 积分", "用户组：", " ", "中级会员"},
      {"empty text", "", "a", "b", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextBetween(c.text, c.left, c.right), c.expected) << c.name;
}

TEST(SplitText, Cases) {
  using Pieces = std::vector<Text>;
  struct Case {
    const char* name;
    std::string_view text, separator;
    Pieces expected;
  };
  const Case cases[] = {
      {"plain", "a,b,c", ",", {"a", "b", "c"}},
      {"empty between", "a,,b", ",", {"a", "", "b"}},
      {"empty before first", ",a", ",", {"", "a"}},
      {"final separator adds nothing", "a,b,", ",", {"a", "b"}},
      {"two final separators", "a,,", ",", {"a", ""}},
      {"separator only", ",", ",", {""}},
      {"empty text", "", ",", {}},
      {"empty separator", "a,b", "", {"a,b"}},
      {"no separator", "abc", ",", {"abc"}},
      {"CR LF lines", "一\r\n二\r\n", "\r\n", {"一", "二"}},
      {"separator is a trail byte", "\x81|a|b", "|", {"\x81|a", "b"}},
      {"multi-byte separator", "a--b--c", "--", {"a", "b", "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitText(c.text, c.separator), c.expected) << c.name;
}

TEST(SplitLines, Cases) {
  using Lines = std::vector<Text>;
  struct Case {
    const char* name;
    std::string_view text;
    Lines expected;
  };
  const Case cases[] = {
      {"LF", "a\nb", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"mixed, blank line kept", "a\n\r\nb", {"a", "", "b"}},
      {"a lone CR stays", "a\rb\n", {"a\rb"}},
      {"after a lead byte", "\x81\nb", {"\x81", "b"}},
      {"empty text", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.expected) << c.name;
}

TEST(ReplaceSubText, Cases) {
  struct Case {
    const char* name;
    std::string_view text, sought, replacement, expected;
  };
  const Case cases[] = {
      {"every occurrence", "a.b.c", ".", "--", "a--b--c"},
      {"no overlap", "aaa", "aa", "b", "ba"},
      {"case counts", "aAa", "a", "x", "xAx"},
      {"empty sought", "abc", "", "x", "abc"},
      {"empty replacement", "a b c", " ", "", "abc"},
      {"empty text", "", "a", "b", ""},
      {"replacement holds sought", "ab", "a", "aa", "aab"},
      {"trail byte left alone", "\x81\x41" "A", "A", "B", "\x81\x41" "B"},
      {"double-byte", "我的帖子", "帖子", "回复", "我的回复"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceSubText(c.text, c.sought, c.replacement), c.expected) << c.name;
}

TEST(ReplaceTextRange, ClampsToText) {
  EXPECT_EQ(ReplaceTextRange("abcdef", 2, 3, "X"), "aXef");
  EXPECT_EQ(ReplaceTextRange("abc", 1, 0, "X"), "Xabc");
  EXPECT_EQ(ReplaceTextRange("abc", 3, 99, "X"), "abX");
  EXPECT_EQ(ReplaceTextRange("abc", 9, 1, "X"), "abcX");
  EXPECT_EQ(ReplaceTextRange("abc", 0, -1, "X"), "Xabc");
}

}  // namespace
}  // namespace korvane
