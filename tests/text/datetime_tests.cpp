// The date-time a text names, as the list sorter reads a time column.

#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace korvane {
namespace {

TEST(ToDateTime, ReadsTheForumsDateFormsAndNothingElse) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"1899-12-30", 0},
      {"1900-1-1", 2},
      {"2014-3-9", 41707},
      {"2014-03-09 12:30", 41707.5 + 1.0 / 48},
      {" 2014/3/9 06:00:36 ", 41707.25 + 36.0 / 86400},
      {"2014年3月9日", 41707},
      {"2014年3月9日 18:00", 41707.75},
      {"12:00", 0.5},                  // a time alone stands on day 0
      {"1899-12-29 06:00", -1.25},     // the time counts away from day 0
      {"1899-12-29 18:00", -1.75},
      {"100-1-1", -657434},
      {"9999-12-31", 2958465},
      {"2000-2-29", 36585},
      // Unreadable: 100-01-01.
      {"", kUnreadableDateTime},
      {"abc", kUnreadableDateTime},
      {"2014-2-30", kUnreadableDateTime},
      {"2014-13-1", kUnreadableDateTime},
      {"2013-2-29", kUnreadableDateTime},
      {"99-1-1", kUnreadableDateTime},
      {"2014-3/9", kUnreadableDateTime},
      {"2014-3-9 24:00", kUnreadableDateTime},
      {"2014-3-9 12:30 昨天", kUnreadableDateTime},
      {"3 天前", kUnreadableDateTime},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ToDateTime(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace korvane
