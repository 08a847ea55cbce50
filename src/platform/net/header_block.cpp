/*
 * Builds a HeaderBlock from answer lines as they arrive. It counts raw bytes against kMaxBytes,
 * strips line breaks, and picks out the status, the Set-Cookie values and the Location.
 */
#include "platform/net/header_block.h"

namespace korvane::net {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && ToLowerCase(text.substr(0, prefix.size())) == prefix;
}

std::string_view HeaderValue(std::string_view line, std::size_t nameLength) {
  std::string_view value = line.substr(nameLength);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  return value;
}

}  // namespace

bool HeaderBlock::AddLine(std::string_view line) {
  // The count is taken before the breaks are stripped, so CR and LF count against the limit too.
  bytes += line.size();
  if (bytes > kMaxBytes) {
    tooLarge = true;
    return false;
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (StartsWithNoCase(line, "http/")) {
    raw.clear();
    complete = false;
    setCookies.clear();
    location.clear();
    const auto blank = line.find(' ');
    // The status comes from the text after the first blank, so "HTTP/1.1 301 Moved" gives 301. A
    // status line without a blank gives 0, and then its empty line never completes the block.
    status = blank == std::string_view::npos ? 0 : ToInteger(line.substr(blank + 1));
  }
  raw.append(line);
  raw += "\r\n";
  if (line.empty()) {
    // The empty line after a 1xx status leaves complete false, so the final answer's status line
    // still starts the block afresh.
    if (status >= 200) complete = true;
  } else if (StartsWithNoCase(line, "set-cookie:")) {
    setCookies.emplace_back(HeaderValue(line, 11));
  } else if (StartsWithNoCase(line, "location:")) {
    location = Text(HeaderValue(line, 9));
  }
  return true;
}

}  // namespace korvane::net
