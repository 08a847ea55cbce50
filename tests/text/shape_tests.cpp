// Blanks, byte cuts, letter case, URL encoding and the random generator.

#include <gtest/gtest.h>

#include <set>

#include "platform/text/text.h"

namespace korvane {
namespace {

// "　" is the full-width blank A1 A1; "啊" is B0 A1, so "啊啊" holds the bytes
// A1 B0 and "啊" followed by A1 .. holds an A1 A1 that is no blank.
TEST(Blanks, Cases) {
  struct Case {
    const char* name;
    std::string_view text, trimmed, leading, trailing, removed;
  };
  const Case cases[] = {
      {"ascii", "  a b  ", "a b", "a b  ", "  a b", "ab"},
      {"full-width", "　a　b　", "a　b", "a　b　", "　a　b", "ab"},
      {"mixed", " 　 x 　", "x", "x 　", " 　 x", "x"},
      {"tabs and line ends stay", "\t a\r\n", "\t a\r\n", "\t a\r\n", "\t a\r\n", "\ta\r\n"},
      {"only blanks", " 　 ", "", "", "", ""},
      {"empty", "", "", "", "", ""},
      // B0 A1 A1 A1: a character then a full-width blank.
      {"blank after a character", "啊　", "啊", "啊　", "啊", "啊"},
      // B0 A1 | A1 B0: the A1 A1 in the middle straddles two characters.
      {"A1 A1 across characters", "\xB0\xA1\xA1\xB0", "\xB0\xA1\xA1\xB0", "\xB0\xA1\xA1\xB0",
       "\xB0\xA1\xA1\xB0", "\xB0\xA1\xA1\xB0"},
      // 81 20: the 0x20 is the trail byte of one character, not a blank.
      {"0x20 as trail byte", "\x81 ", "\x81 ", "\x81 ", "\x81 ", "\x81 "},
      {"lone A1 at the end", " \xA1", "\xA1", "\xA1", " \xA1", "\xA1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimSpaces(c.text), c.trimmed) << c.name;
    EXPECT_EQ(TrimLeadingSpaces(c.text), c.leading) << c.name;
    EXPECT_EQ(TrimTrailingSpaces(c.text), c.trailing) << c.name;
    EXPECT_EQ(RemoveAllSpaces(c.text), c.removed) << c.name;
  }
}

TEST(ByteCuts, CountBytesAndClamp) {
  EXPECT_EQ(TextLength("a中"), 3);
  EXPECT_EQ(TextLeft("a中b", 2), "a\xD6");  // may cut a character in two
  EXPECT_EQ(TextLeft("abc", 0), "");
  EXPECT_EQ(TextLeft("abc", -1), "");
  EXPECT_EQ(TextLeft("abc", 9), "abc");
  EXPECT_EQ(TextRight("abc", 2), "bc");
  EXPECT_EQ(TextRight("abc", 9), "abc");
  EXPECT_EQ(TextRight("abc", -2), "");
  EXPECT_EQ(TextMiddle("abcdef", 2, 3), "bcd");
  EXPECT_EQ(TextMiddle("abcdef", 5, 9), "ef");
  EXPECT_EQ(TextMiddle("abc", 4, 1), "");
  EXPECT_EQ(TextMiddle("abc", 0, 2), "ab");
  EXPECT_EQ(MakeSpaces(3), "   ");
  EXPECT_EQ(MakeSpaces(-1), "");
}

TEST(LetterCase, AsciiLettersOfSingleByteCharactersOnly) {
  EXPECT_EQ(ToUpperCase("abc中Z1"), "ABC中Z1");
  EXPECT_EQ(ToLowerCase("ABC中z1"), "abc中z1");
  // 81 61 and 81 41 are two different characters: their trail bytes stay.
  EXPECT_EQ(ToUpperCase("\x81\x61" "a"), "\x81\x61" "A");
  EXPECT_EQ(ToLowerCase("\x81\x41" "A"), "\x81\x41" "a");
}

TEST(UrlEncode, KeepsLettersAndDigitsOnly) {
  EXPECT_EQ(UrlEncode("aZ09"), "aZ09");
  EXPECT_EQ(UrlEncode("a b-_.~"), "a%20b%2D%5F%2E%7E");
  EXPECT_EQ(UrlEncode("中"), "%D6%D0");
  EXPECT_EQ(UrlEncode(std::string_view("\0\xFF", 2)), "%00%FF");
  EXPECT_EQ(UrlEncode(""), "");
}

TEST(RandomInRange, BothEndsReachedAndNothingOutside) {
  SeedRandom(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int value = RandomInRange(5, 10);
    ASSERT_GE(value, 5);
    ASSERT_LE(value, 10);
    seen.insert(value);
  }
  EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9, 10}));
}

TEST(RandomInRange, BoundsRules) {
  SeedRandom(7);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(RandomInRange(3, 3), 3);
    EXPECT_EQ(RandomInRange(-5, -1), 0);  // negative bounds count as 0
    const int swapped = RandomInRange(9, 4);
    EXPECT_GE(swapped, 4);
    EXPECT_LE(swapped, 9);
    const int fromZero = RandomInRange(-3, 2);
    EXPECT_GE(fromZero, 0);
    EXPECT_LE(fromZero, 2);
  }
}

TEST(RandomInRange, SameSeedSameSequence) {
  SeedRandom(123);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(RandomInRange(0, 1000000));
  SeedRandom(123);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomInRange(0, 1000000), first[static_cast<std::size_t>(i)]);
}

}  // namespace
}  // namespace korvane
