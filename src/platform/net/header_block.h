#pragma once
// The header block of an answer, read line by line as libcurl hands the
// lines over: the status, the raw block as the program's callers see it, and
// the lines the transfer acts on (Set-Cookie, Location). Bounded: a hostile
// server cannot grow it without limit.

#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace korvane::net {

struct HeaderBlock {
  static constexpr std::size_t kMaxBytes = 256u << 10;

  int status = 0;
  Text raw;               // the status line and header lines, CR LF each, an empty line last
  bool complete = false;  // the empty line of a final (not 1xx) answer came
  std::vector<Text> setCookies;
  Text location;
  std::size_t bytes = 0;
  bool tooLarge = false;

  // One line with its line break. A new status line starts the block afresh
  // (an interim 1xx answer or a proxy's CONNECT reply came first). False once
  // the lines together pass kMaxBytes: the block stays as it was.
  bool AddLine(std::string_view line);
};

}  // namespace korvane::net
