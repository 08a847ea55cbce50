// Number and logical text forms, and the leading number of a text.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/text/gbk_chars.h"
#include "platform/text/text.h"

namespace korvane {
namespace {

constexpr int kSignificantDigits = 13;

// Fixed notation from the 13 digits of "%.12e", trailing fraction zeros cut.
// Used where "%.13g" would switch to an exponent for a value that still reads
// well written out (a count of 10^14, or 0.00001).
Text FixedFromScientific(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, value);
  std::string_view form(buffer);
  const bool negative = form.front() == '-';
  if (negative) form.remove_prefix(1);
  const std::size_t e = form.find('e');
  const int exponent = std::atoi(form.data() + e + 1);
  std::string digits;
  for (const char c : form.substr(0, e))
    if (c != '.') digits.push_back(c);
  Text result;
  if (exponent >= 0) {
    const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() < intDigits) digits.append(intDigits - digits.size(), '0');
    result = digits.substr(0, intDigits);
    std::string fraction = digits.substr(intDigits);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) result += "." + fraction;
  } else {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    result = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  return negative ? "-" + result : result;
}

}  // namespace

Text ToText(int value) { return std::to_string(value); }
Text ToText(long long value) { return std::to_string(value); }

Text ToText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return "0";  // also for -0.0
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", kSignificantDigits, value);
  Text form(buffer);
  if (form.find('e') == Text::npos) return form;
  // Exponent forms only for values too large or too small to write out.
  const double magnitude = std::fabs(value);
  if (magnitude < 1e21 && magnitude >= 1e-15) return FixedFromScientific(value);
  return form;
}

Text LogicalToText(bool value) { return value ? "真" : "假"; }

Text ToText(const ByteSet& bytes) {
  Text result;
  for (const std::uint8_t b : bytes) {
    if (b == 0) break;
    result.push_back(static_cast<char>(b));
  }
  return result;
}

ByteSet ToByteSet(std::string_view text) { return ByteSet(text.begin(), text.end()); }

double ToNumber(std::string_view text) {
  // Fold the full-width forms first, then read the number as ASCII.
  std::string ascii;
  ascii.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = gbk::CharLength(text, i);
    if (length == 2) {
      const auto lead = static_cast<unsigned char>(text[i]);
      const auto trail = static_cast<unsigned char>(text[i + 1]);
      char folded = 0;
      if (lead == 0xA3 && trail >= 0xB0 && trail <= 0xB9) folded = static_cast<char>('0' + trail - 0xB0);
      if (lead == 0xA3 && trail == 0xAB) folded = '+';
      if (lead == 0xA3 && trail == 0xAD) folded = '-';
      if (lead == 0xA3 && trail == 0xAE) folded = '.';
      if (lead == 0xA1 && trail == 0xA1) folded = ' ';
      if (folded == 0) break;  // no number goes on past another character
      ascii.push_back(folded);
    } else {
      ascii.push_back(text[i]);
    }
    i += length;
  }

  // Leading white space is skipped as the C library's conversions skip it.
  std::size_t p = ascii.find_first_not_of(" \t\r\n\v\f");
  if (p == std::string::npos) return 0;
  bool negative = false;
  if (ascii[p] == '+' || ascii[p] == '-') negative = ascii[p++] == '-';
  const std::size_t numberStart = p;
  while (p < ascii.size() && ascii[p] >= '0' && ascii[p] <= '9') ++p;
  const std::size_t intDigits = p - numberStart;
  std::size_t fracDigits = 0;
  if (p < ascii.size() && ascii[p] == '.') {
    const std::size_t fracStart = ++p;
    while (p < ascii.size() && ascii[p] >= '0' && ascii[p] <= '9') ++p;
    fracDigits = p - fracStart;
  }
  if (intDigits + fracDigits == 0) return 0;
  // An exponent counts only when digits follow it ("5e" is 5).
  if (p < ascii.size() && (ascii[p] == 'e' || ascii[p] == 'E')) {
    std::size_t q = p + 1;
    if (q < ascii.size() && (ascii[q] == '+' || ascii[q] == '-')) ++q;
    if (q < ascii.size() && ascii[q] >= '0' && ascii[q] <= '9') {
      while (q < ascii.size() && ascii[q] >= '0' && ascii[q] <= '9') ++q;
      p = q;
    }
  }
  double value = 0;
  const auto [end, error] = std::from_chars(ascii.data() + numberStart, ascii.data() + p, value);
  if (error == std::errc::result_out_of_range) {
    // from_chars leaves the value alone: overflow reads as the largest value,
    // underflow as 0.
    const std::string_view digits(ascii.data() + numberStart, p - numberStart);
    const bool tiny = digits.find("e-") != std::string_view::npos ||
                      digits.find("E-") != std::string_view::npos;
    value = tiny ? 0 : std::numeric_limits<double>::max();
  } else if (error != std::errc()) {
    return 0;
  }
  (void)end;
  return negative ? -value : value;
}

int ToInteger(std::string_view text) {
  const double value = std::trunc(ToNumber(text));
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace korvane
