// GBK <-> UTF-8 conversion at the edges.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/text/text.h"

namespace korvane {
namespace {

// UTF-8 spelled out in bytes: this file's plain literals are compiled to GBK.
std::string U8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

TEST(CodePage, RoundTrips) {
  struct Case {
    std::string gbk;   // as the program holds it
    std::string utf8;  // as the system outside holds it
  };
  const Case cases[] = {
      {"abc 123\r\n", "abc 123\r\n"},
      {"状态:发表成功", U8(u8"状态:发表成功")},
      {"qorvix发表内容.txt", U8(u8"qorvix发表内容.txt")},
      {"　", U8(u8"\u3000")},
      {"\x80", U8(u8"\u20AC")},  // the euro sign of code page 936
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
  }
}

TEST(CodePage, WhatCannotBeConvertedBecomesQuestionMark) {
  struct Case {
    const char* name;
    std::string input;
    bool fromUtf8;
    std::string expected;
  };
  const Case cases[] = {
      {"emoji GBK lacks", U8(u8"a\U0001F600b"), true, "a?b"},
      {"Korean GBK lacks", U8(u8"한中"), true, "?中"},
      {"invalid UTF-8 byte", "a\xFF" "b", true, "a?b"},
      {"truncated UTF-8 at the end", "a\xE4\xB8", true, "a?"},
      {"overlong UTF-8", "\xC0\xAF" "x", true, "??x"},
      {"invalid GBK byte", "a\xFF" "b", false, "a?b"},
      {"lone lead byte at the end", "a\xB0", false, "a?"},
      // B0 61 is a character of GBK's extension, B0 20 is no character.
      {"lead byte before a blank", "\xB0 a", false, "? a"},
      {"lead byte before a letter", "\xB0" "a", false, U8(u8"\u766E")},
  };
  for (const auto& c : cases) {
    const std::string got = c.fromUtf8 ? Utf8ToGbk(c.input) : GbkToUtf8(c.input);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(CodePage, LargePageAndOtherThreads) {
  std::string gbk;
  // The euro sign spelled as its code page 936 byte: the compiler's charset
  // (GB18030) gives the literal two bytes that code page 936 does not have.
  for (int i = 0; i < 30000; ++i) gbk += "帖子x\x80";
  std::string utf8;
  for (int i = 0; i < 30000; ++i) utf8 += U8(u8"帖子x€");
  std::string fromThread;
  std::thread worker([&] { fromThread = GbkToUtf8(gbk); });
  const std::string back = Utf8ToGbk(utf8);
  worker.join();
  // Compared as a whole without printing: a mismatch would flood the output.
  EXPECT_EQ(back.size(), gbk.size());
  EXPECT_TRUE(back == gbk);
  EXPECT_EQ(fromThread.size(), utf8.size());
  EXPECT_TRUE(fromThread == utf8);
}

}  // namespace
}  // namespace korvane
