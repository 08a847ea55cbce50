// Text forms of numbers and logicals, and the leading number of a text.

#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace korvane {
namespace {

// Each value is rounded to 13 significant digits, so 1234567890123.4 loses its .4 and 2/3 ends in
// a rounded 7. Negative zero prints as 0, and whole values are written out in full, with zeros
// past the 13th digit, while 1e300 takes exponent form.
TEST(ToText, Doubles) {
  struct Case {
    double value;
    std::string_view expected;
  };
  const Case cases[] = {
      {240, "240"},
      {-5, "-5"},
      {0, "0"},
      {-0.0, "0"},
      {0.1, "0.1"},
      {2.5, "2.5"},
      {-0.25, "-0.25"},
      {1234567890123, "1234567890123"},
      {1234567890123.4, "1234567890123"},  // 13 significant digits
      {1.0 / 3, "0.3333333333333"},
      {2.0 / 3, "0.6666666666667"},
      {100000000000000, "100000000000000"},  // whole values written out
      {0.00001, "0.00001"},
      {123456789012345678.0, "123456789012300000"},
      {1e300, "1e+300"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToText(c.value), c.expected) << c.expected;
}

TEST(ToText, IntegersLogicalsBytes) {
  EXPECT_EQ(ToText(0), "0");
  EXPECT_EQ(ToText(-42), "-42");
  EXPECT_EQ(ToText(9000000000LL), "9000000000");
  EXPECT_EQ(LogicalToText(true), "真");
  EXPECT_EQ(LogicalToText(false), "假");
  // A byte set becomes text only up to its first zero byte, so the 'c' after the 0 is lost; GBK
  // bytes pass through unchanged.
  EXPECT_EQ(ToText(ByteSet{'a', 'b', 0, 'c'}), "ab");
  EXPECT_EQ(ToText(ByteSet{}), "");
  EXPECT_EQ(ToText(ToByteSet("中a")), "中a");
  EXPECT_EQ(ToByteSet("ab"), (ByteSet{'a', 'b'}));
}

// Reads the number at the start of the text after ASCII, full-width and line-end blanks, and
// treats full-width digits, signs and points like ASCII ones. An exponent counts only when digits
// follow it, an overflow gives the largest double, and a sign apart from its digits, or text
// before them, gives 0.
TEST(ToNumber, Cases) {
  struct Case {
    std::string_view text;
    double expected;
  };
  const Case cases[] = {
      {"5x", 5},
      {"abc", 0},
      {"-3", -3},
      {"+7", 7},
      {"１２", 12},          // full-width digits
      {"－１２．５", -12.5},  // full-width sign and point
      {"＋３", 3},
      {"  42", 42},
      {"　 42", 42},  // full-width blank before the number
      {"\r\n 8", 8},
      {"3.75 分钟", 3.75},
      {"１２元", 12},
      {"12３", 123},  // mixed forms fold into one number
      {".5", 0.5},
      {"5.", 5},
      {"-", 0},
      {".", 0},
      {"", 0},
      {"1e3", 1000},
      {"5e", 5},
      {"2E-1x", 0.2},
      {"0x1A", 0},  // no hexadecimal
      {"inf", 0},
      {"1e999", 1.7976931348623157e308},
      {"- 3", 0},
      {"积分3", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ToNumber(c.text), c.expected) << c.text;
}

// Digits after the point are dropped toward zero, and values beyond the 32-bit range clamp to its
// ends.
TEST(ToInteger, TruncatesTowardZeroAndClamps) {
  EXPECT_EQ(ToInteger("7.9"), 7);
  EXPECT_EQ(ToInteger("-7.9"), -7);
  EXPECT_EQ(ToInteger("１０分"), 10);
  EXPECT_EQ(ToInteger("99999999999"), 2147483647);
  EXPECT_EQ(ToInteger("-99999999999"), -2147483647 - 1);
  EXPECT_EQ(ToInteger("x"), 0);
}

}  // namespace
}  // namespace korvane
