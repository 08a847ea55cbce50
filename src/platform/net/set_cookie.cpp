// Reading Set-Cookie values the way a browser does (RFC 6265, sections 5.1
// and 5.2), trimmed to what the forum and the login browser need.

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/net/cookie_store.h"
#include "platform/net/curl_handles.h"

namespace korvane::net {

namespace {

// Strips only spaces and tabs from both ends; other whitespace stays, and an all-blank view comes
// back empty.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The delimiter set of the cookie date grammar: digits, ':' (0x3A) and letters fall outside these
// ranges, so a time such as "10:18:14" stays one token while commas and spaces split tokens.
bool IsDateDelimiter(unsigned char c) {
  return c == 0x09 || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) ||
         (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

// Leading digits (at least `min`, at most `max`) followed by anything else.
std::optional<int> LeadingNumber(std::string_view token, std::size_t min, std::size_t max) {
  // Counts the digit run from the start; with min 2 and max 4, "2021abc" gives 2021, "12345" gives
  // nothing and "x12" gives nothing.
  std::size_t n = 0;
  while (n < token.size() && std::isdigit(static_cast<unsigned char>(token[n]))) ++n;
  if (n < min || n > max) return std::nullopt;
  return std::atoi(std::string(token.substr(0, n)).c_str());
}

// Needs three groups of one or two digits joined by ':'; text after the third group is accepted,
// so "9:05:30GMT" yields 9, 5 and 30, and the outputs are written only on success.
bool ReadTime(std::string_view token, int& hour, int& minute, int& second) {
  int values[3];
  std::size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    std::size_t n = 0;
    while (pos + n < token.size() && std::isdigit(static_cast<unsigned char>(token[pos + n]))) ++n;
    if (n < 1 || n > 2) return false;
    values[i] = std::atoi(std::string(token.substr(pos, n)).c_str());
    pos += n;
    if (i < 2) {
      if (pos >= token.size() || token[pos] != ':') return false;
      ++pos;
    }
  }
  hour = values[0];
  minute = values[1];
  second = values[2];
  return true;
}

// Compares the first three letters without case, so "September" gives 9; 0 means no month.
int MonthOf(std::string_view token) {
  static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
  if (token.size() < 3) return 0;
  Text prefix = ToLowerCase(token.substr(0, 3));
  for (int i = 0; i < 12; ++i) {
    if (prefix == kMonths[i]) return i + 1;
  }
  return 0;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March so the leap day falls at a year's end; tracing 1970-01-01 gives y
  // 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool IsIpAddress(const Text& host) {
  if (!host.empty() && host.front() == '[') return true;
  return !host.empty() &&
         std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// Drops the last segment: "/forum/view" gives "/forum", "/index" gives "/", and an empty or
// relative path gives "/".
Text DefaultPath(const Text& requestPath) {
  if (requestPath.empty() || requestPath.front() != '/') return "/";
  auto last = requestPath.rfind('/');
  if (last == 0) return "/";
  return requestPath.substr(0, last);
}

}  // namespace

// Returns seconds since the epoch; each token fills the first still-empty slot it fits, tried in
// the order time, day, month, year, and tokens fitting none, such as a weekday name, are skipped.
std::optional<std::int64_t> ParseCookieDate(std::string_view date) {
  bool haveTime = false, haveDay = false, haveMonth = false, haveYear = false;
  int hour = 0, minute = 0, second = 0, day = 0, month = 0, year = 0;
  std::size_t i = 0;
  while (i < date.size()) {
    while (i < date.size() && IsDateDelimiter(static_cast<unsigned char>(date[i]))) ++i;
    std::size_t start = i;
    while (i < date.size() && !IsDateDelimiter(static_cast<unsigned char>(date[i]))) ++i;
    std::string_view token = date.substr(start, i - start);
    // Only trailing delimiters leave an empty token, so this ends the loop.
    if (token.empty()) continue;
    if (!haveTime && ReadTime(token, hour, minute, second)) {
      haveTime = true;
    } else if (auto d = haveDay ? std::nullopt : LeadingNumber(token, 1, 2)) {
      day = *d;
      haveDay = true;
    } else if (!haveMonth && MonthOf(token) != 0) {
      month = MonthOf(token);
      haveMonth = true;
    } else if (auto y = haveYear ? std::nullopt : LeadingNumber(token, 2, 4)) {
      year = *y;
      haveYear = true;
    }
  }
  if (!haveTime || !haveDay || !haveMonth || !haveYear) return std::nullopt;
  // Two-digit years 70–99 mean 19xx and 0–69 mean 20xx.
  if (year >= 70 && year <= 99) year += 1900;
  if (year >= 0 && year <= 69) year += 2000;
  if (day < 1 || day > 31 || year < 1601 || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
         hour * 3600 + minute * 60 + second;
}

// `now` is in the same seconds as ParseCookieDate's result; nullopt means the cookie is refused
// outright.
std::optional<Cookie> ParseSetCookie(const Text& address, std::string_view setCookie,
                                     std::int64_t now) {
  auto parts = SplitAddress(address);
  if (!parts || HasControlBytes(setCookie)) return std::nullopt;

  std::string_view rest = setCookie;
  auto semicolon = rest.find(';');
  std::string_view pair = rest.substr(0, semicolon);
  // Whatever follows the first ';' is the attribute list; with no ';' it is empty.
  rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
  auto equals = pair.find('=');
  // A pair without "=" has no name; such a cookie could never be sent back
  // as name=value, so it is refused like libcurl does.
  if (equals == std::string_view::npos) return std::nullopt;
  Cookie cookie;
  cookie.name = Text(TrimBlanks(pair.substr(0, equals)));
  cookie.value = Text(TrimBlanks(pair.substr(equals + 1)));
  // The size bound counts name and value after trimming.
  if (cookie.name.empty() || cookie.name.size() + cookie.value.size() > CookieStore::kMaxCookieBytes) {
    return std::nullopt;
  }
  // Without a Domain attribute the cookie is host-only: the bare host, with no leading dot.
  cookie.domain = parts->host;
  cookie.path = DefaultPath(parts->path);

  std::optional<std::int64_t> expires, maxAge;
  while (!rest.empty()) {
    semicolon = rest.find(';');
    std::string_view attribute = rest.substr(0, semicolon);
    rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
    equals = attribute.find('=');
    // An attribute without '=' such as "Secure" gets an empty value.
    Text key = ToLowerCase(TrimBlanks(attribute.substr(0, equals)));
    std::string_view value =
        equals == std::string_view::npos ? std::string_view{} : TrimBlanks(attribute.substr(equals + 1));
    if (key == "expires") {
      // An unparsable Expires is ignored, and a later valid one replaces an earlier one.
      if (auto date = ParseCookieDate(value)) expires = *date;
    } else if (key == "max-age") {
      // One optional '-' is allowed; at most 12 digits keeps atoll and the later addition to `now`
      // far from overflow.
      std::string_view digits = value.substr(!value.empty() && value.front() == '-' ? 1 : 0);
      if (!digits.empty() && digits.size() <= 12 &&
          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::int64_t seconds = std::atoll(Text(digits).c_str());
        maxAge = value.front() == '-' ? -seconds : seconds;
      }
    } else if (key == "domain") {
      Text domain = ToLowerCase(value);
      while (!domain.empty() && domain.front() == '.') domain.erase(0, 1);
      // An empty Domain is ignored and the loop moves to the next attribute.
      if (domain.empty()) continue;
      // A Domain equal to the host keeps an IP host host-only, while a named host gets the dotted
      // domain form.
      if (domain == parts->host) {
        cookie.domain = IsIpAddress(domain) ? domain : "." + domain;
      } else if (!IsIpAddress(parts->host) && domain.find('.') != Text::npos &&
                 parts->host.size() > domain.size() &&
                 parts->host.compare(parts->host.size() - domain.size() - 1, Text::npos,
                                     "." + domain) == 0) {
        cookie.domain = "." + domain;
      } else {
        return std::nullopt;  // a cookie for a site that did not send it
      }
    } else if (key == "path") {
      // A Path not starting with '/' falls back to the request's default path.
      cookie.path = !value.empty() && value.front() == '/' ? Text(value) : DefaultPath(parts->path);
    } else if (key == "secure") {
      cookie.secure = true;
    } else if (key == "httponly") {
      cookie.httpOnly = true;
    }
  }
  // Max-Age wins over Expires. An expiry at or before now deletes the cookie;
  // 1 stands for "long ago" since 0 means a session cookie.
  if (maxAge) {
    // With `now` at 1000, Max-Age 3600 gives 4600, while Max-Age 0 or below gives 1, already
    // expired.
    cookie.expires = *maxAge <= 0 ? 1 : now + *maxAge;
  } else if (expires) {
    // Clamping keeps an Expires at or before the epoch from reading as 0, a session cookie.
    cookie.expires = std::max<std::int64_t>(*expires, 1);
  }
  // The checks every stored cookie passes, so that the file, which loads
  // only cookies that pass them, gives back what was saved (a name with a
  // blank, for one, would be lost at the next start).
  return Sanitised(std::move(cookie));
}

}  // namespace korvane::net
