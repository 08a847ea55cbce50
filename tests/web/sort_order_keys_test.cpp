// The sorter's own reading of number and date-time keys against ToNumber and
// ToDateTime: the same values for every text, however it is read.

#include <gtest/gtest.h>

#include <bit>

#include "web/sort_order.h"
#include "web/sort_order_keys.h"

namespace korvane {
namespace {

TEST(SortNumber, IsToNumberBitForBit) {
  const char* texts[] = {"",       "0",        "-0",      "+5",       "007",  "123456789012345", "1234567890123456",
                         "-",      "+",        "12abc",   "1.5",      " 7",   "9 ",              "-42",
                         "--1",    "1e3",      "３",      "１２",     "+-3",  "999999999999999", "-999999999999999"};
  for (const char* text : texts) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(SortNumber(text)), std::bit_cast<std::uint64_t>(ToNumber(text)))
        << "'" << text << "'";
  }
}

TEST(DateTimeSeconds, StandsForToDateTimesLinearKeyAndOrdersAsIt) {
  const char* texts[] = {
      "2014-3-9",         "2014-03-09 12:30",  "2014/3/9 12:30:05", "2014-3/9",          "2000-2-29",
      "1900-2-29",        "2100-2-28 23:59",   "2400-2-29 23:59:59", "100-1-1",          "99-1-1",
      "9999-12-31 23:59", "9999-12-31",        "9999-12-31 0:01",   "1899-12-29 06:00",  "1899-12-29 18:00",
      "1899-12-30",       "1899-12-31 0:00:01", "1600-3-1 00:00:01", "2014-3-9  7:05",   "2014-3-1912:30",
      "2014-3-9 12:30:",  "2014-3-9 24:00",    "2014-13-1",         "2014-2-30",         "12:00",
      "",                 "bad",               "2013年5月12日",     " 2014-3-9",         "2014-3-9 ",
      "20140-3-9",        "2014-3-9 7:5",      "2014-3-9 7:60",     "2014-003-9",        "1-1-1",
  };
  std::vector<std::pair<std::int64_t, double>> keys;
  for (const char* text : texts) {
    const double linear = LinearDateKey(ToDateTime(text));
    const std::optional<std::int64_t> seconds = DateTimeSeconds(text);
    ASSERT_TRUE(seconds.has_value()) << "'" << text << "'";
    EXPECT_EQ(std::bit_cast<std::uint64_t>(LinearDateFromSeconds(*seconds)), std::bit_cast<std::uint64_t>(linear))
        << "'" << text << "'";
    keys.emplace_back(*seconds, linear);
  }
  for (const auto& [secondsA, linearA] : keys) {
    for (const auto& [secondsB, linearB] : keys) {
      EXPECT_EQ(secondsA < secondsB, linearA < linearB) << secondsA << " " << secondsB;
      EXPECT_EQ(secondsA == secondsB, linearA == linearB) << secondsA << " " << secondsB;
    }
  }
}

}  // namespace
}  // namespace korvane
