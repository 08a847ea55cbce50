// The date-time form of a text: days since 1899-12-30, the time of day as the
// fraction, the way the list sorter reads a time column.

#include "platform/text/text.h"

namespace korvane {
namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// A small cursor over the text: digits, separators and blanks.
struct Reader {
  std::string_view s;
  std::size_t i = 0;

  void SkipBlanks() {
    while (i < s.size() && s[i] == ' ') ++i;
  }
  bool Number(int& value, int maxDigits) {
    const std::size_t start = i;
    long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < static_cast<std::size_t>(maxDigits)) {
      v = v * 10 + (s[i] - '0');
      ++i;
    }
    value = static_cast<int>(v);
    return i > start;
  }
  bool Literal(std::string_view word) {
    if (s.substr(i, word.size()) != word) return false;
    i += word.size();
    return true;
  }
  bool AtEnd() const { return i == s.size(); }
};

bool ReadTime(Reader& r, double& fraction) {
  int h = 0, m = 0, sec = 0;
  if (!r.Number(h, 2) || !r.Literal(":") || !r.Number(m, 2)) return false;
  if (r.Literal(":") && !r.Number(sec, 2)) return false;
  if (h > 23 || m > 59 || sec > 59) return false;
  fraction = (h * 3600 + m * 60 + sec) / 86400.0;
  return true;
}

bool ReadDate(Reader& r, long long& day) {
  int y = 0, m = 0, d = 0;
  if (!r.Number(y, 4)) return false;
  const bool chinese = r.Literal("年");
  if (!chinese && !r.Literal("-") && !r.Literal("/")) return false;
  const char separator = chinese ? 0 : r.s[r.i - 1];
  if (!r.Number(m, 2)) return false;
  if (chinese ? !r.Literal("月") : !r.Literal(std::string_view(&separator, 1))) return false;
  if (!r.Number(d, 2)) return false;
  if (chinese) r.Literal("日");
  if (y < 100 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  day = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - DaysFromCivil(1899, 12, 30);
  return true;
}

}  // namespace

double ToDateTime(std::string_view text) {
  const Text trimmed = TrimSpaces(text);
  Reader r{trimmed};
  long long day = 0;
  double fraction = 0;
  const std::size_t start = r.i;
  if (!ReadDate(r, day)) {
    // A bare time of day stands on day 0.
    r.i = start;
    day = 0;
    if (!ReadTime(r, fraction) || !r.AtEnd()) return kUnreadableDateTime;
    return fraction;
  }
  r.SkipBlanks();
  if (!r.AtEnd() && (!ReadTime(r, fraction) || !r.AtEnd())) return kUnreadableDateTime;
  // Before 1899-12-30 the time of day counts away from day 0, as the
  // platform's dates do: 1899-12-29 06:00 is -1.25.
  return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

}  // namespace korvane
