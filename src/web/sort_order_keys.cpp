#include "web/sort_order_keys.h"

#include <algorithm>
#include <cmath>

#include "platform/text/text.h"
#include "web/sort_order.h"

namespace korvane {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kLastDaySeconds = std::int64_t{2958465} * kSecondsPerDay;  // 9999-12-31

// A cursor over an ASCII text: runs of at most a few digits and single
// separators, the shape of ToDateTime's own reading.
struct Cursor {
  std::string_view s;
  std::size_t i = 0;

  bool Digits(int& value, std::size_t most) {
    const std::size_t start = i;
    value = 0;
    while (i < s.size() && i - start < most && s[i] >= '0' && s[i] <= '9') value = value * 10 + (s[i++] - '0');
    return i > start;
  }
  bool Is(char c) {
    if (i >= s.size() || s[i] != c) return false;
    ++i;
    return true;
  }
  bool AtEnd() const { return i == s.size(); }
};

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1899-12-30 to a valid date of years 100 to 9999, counted as whole
// years of the proleptic Gregorian calendar, then months, then days.
std::int64_t DaysFrom18991230(int y, int m, int d) {
  static constexpr int kBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const std::int64_t past = y - 1;
  const std::int64_t yearStart = past * 365 + past / 4 - past / 100 + past / 400;  // days since 1-01-01
  const int leapDay = m > 2 && IsLeapYear(y) ? 1 : 0;
  constexpr std::int64_t k18991230 = 693593;  // days from 1-01-01 to 1899-12-30
  return yearStart + kBeforeMonth[m - 1] + leapDay + d - 1 - k18991230;
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

struct DayAndSecond {
  std::int64_t day;  // from 1899-12-30
  int second;        // of the day
};

// "Y-M-D", "Y/M/D", each optionally followed by blanks and "H:M" or "H:M:S",
// read as ToDateTime reads them; nullopt for anything else, or for a date or
// time out of range.
std::optional<DayAndSecond> PlainDateTime(std::string_view text) {
  Cursor c{text};
  int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!c.Digits(y, 4) || y < 100) return std::nullopt;
  const char separator = c.i < text.size() ? text[c.i] : 0;
  if (separator != '-' && separator != '/') return std::nullopt;
  ++c.i;
  if (!c.Digits(m, 2) || !c.Is(separator) || !c.Digits(d, 2)) return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
  while (c.Is(' ')) {
  }
  if (!c.AtEnd()) {
    if (!c.Digits(h, 2) || !c.Is(':') || !c.Digits(mi, 2)) return std::nullopt;
    if (c.Is(':') && !c.Digits(s, 2)) return std::nullopt;
    if (!c.AtEnd() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  }
  return DayAndSecond{DaysFrom18991230(y, m, d), h * 3600 + mi * 60 + s};
}

// ToDateTime's value of a day and a second: before 1899-12-30 the time of
// day counts away from day 0.
double DateTimeValue(std::int64_t day, std::int64_t second) {
  const double fraction = static_cast<double>(second) / 86400.0;
  const auto d = static_cast<double>(day);
  return day < 0 ? d - fraction : d + fraction;
}

bool IsWholeNumber(double v) {
  constexpr double kExact = 9007199254740992.0;  // 2^53: every integer up to it is exact
  return std::abs(v) <= kExact && v == std::trunc(v);
}

}  // namespace

double SortNumber(std::string_view text) {
  if (text.empty()) return 0;
  // Up to 15 digits are exact in a double, as the C library reads them.
  std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (text.size() - i > 15 || i == text.size()) return ToNumber(text);
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return ToNumber(text);
    value = value * 10 + (text[i] - '0');
  }
  const auto number = static_cast<double>(value);
  return text[0] == '-' ? -number : number;
}

std::optional<std::int64_t> DateTimeSeconds(std::string_view text) {
  if (const std::optional<DayAndSecond> plain = PlainDateTime(text)) {
    // A plain date is within 100-01-01 .. 9999-12-31: only the time of day
    // of the last day clamps.
    return std::min(plain->day * kSecondsPerDay + plain->second, kLastDaySeconds);
  }
  const double linear = LinearDateKey(ToDateTime(text));
  if (!std::isfinite(linear) || std::abs(linear) > 1e7) return std::nullopt;
  const std::int64_t seconds = std::llround(linear * kSecondsPerDay);
  // Only when that second gives back the key itself does it stand for it.
  if (LinearDateFromSeconds(seconds) != linear) return std::nullopt;
  return seconds;
}

double LinearDateFromSeconds(std::int64_t seconds) {
  std::int64_t day = seconds / kSecondsPerDay;
  std::int64_t second = seconds % kSecondsPerDay;
  if (second < 0) {
    --day;
    second += kSecondsPerDay;
  }
  return LinearDateKey(DateTimeValue(day, second));
}

SortKeys::SortKeys(int sortType, bool caseSensitive, std::size_t rows)
    : type_(sortType), caseSensitive_(caseSensitive) {
  if (type_ == kSortAsText) {
    texts_.reserve(rows);
  } else {
    wholeKeys_.reserve(rows);
  }
}

void SortKeys::Add(std::string_view text) {
  if (type_ == kSortAsText) {
    texts_.push_back(caseSensitive_ ? Text(text) : ToUpperCase(text));
  } else if (type_ == kSortAsDateTime) {
    const std::optional<std::int64_t> seconds = whole_ ? DateTimeSeconds(text) : std::nullopt;
    if (seconds) {
      wholeKeys_.push_back(*seconds);
      return;
    }
    LeaveWholeKeys();
    values_.push_back(LinearDateKey(ToDateTime(text)));
  } else {
    const double value = SortNumber(text);
    if (whole_ && IsWholeNumber(value)) {
      wholeKeys_.push_back(static_cast<std::int64_t>(value));
      return;
    }
    LeaveWholeKeys();
    values_.push_back(value);
  }
}

void SortKeys::LeaveWholeKeys() {
  if (!whole_) return;
  values_ = Values();
  whole_ = false;
  wholeKeys_ = {};
}

std::vector<double> SortKeys::Values() const {
  if (!whole_) return values_;
  std::vector<double> values;
  values.reserve(wholeKeys_.size());
  for (const std::int64_t key : wholeKeys_) {
    values.push_back(type_ == kSortAsDateTime ? LinearDateFromSeconds(key) : static_cast<double>(key));
  }
  return values;
}

}  // namespace korvane
