// An answer's header block, line by line as libcurl hands it over, and what
// the program reads from it: the character set, the cookies, the redirect.

#include <algorithm>

#include "fuzz_input.h"
#include "platform/net/charset.h"
#include "platform/net/cookie_store.h"
#include "platform/net/curl_handles.h"
#include "platform/net/header_block.h"
#include "web/http_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  const auto parts = fuzz::Parts(data, size, 2);  // header lines, body
  const std::string& lines = parts[0];
  const Text address = "http://bbs.example.com/forum/page.php";

  net::HeaderBlock block;
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    end = end == std::string::npos ? lines.size() : end + 1;
    if (!block.AddLine(std::string_view(lines).substr(start, end - start))) break;
    start = end;
  }
  // Each accepted line adds itself and at most a CR LF of its own.
  fuzz::Check(block.raw.size() <= 3 * std::min(block.bytes, net::HeaderBlock::kMaxBytes),
              "the raw block stays within its bound");
  fuzz::Check(!block.tooLarge || block.bytes > net::HeaderBlock::kMaxBytes, "too large only past the bound");

  (void)net::DeclaredCharset(block.raw, parts[1]);
  for (const Text& setCookie : block.setCookies) (void)net::ParseSetCookie(address, setCookie, 1'700'000'000);
  for (const auto& [name, value] : SetCookieLines(block.raw)) {
    (void)net::ParseSetCookie(address, name.empty() ? value : name + "=" + value, 1'700'000'000);
  }
  if (!block.location.empty()) (void)net::ResolveAddress(address, block.location);
  return 0;
}
