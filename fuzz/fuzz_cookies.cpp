// Cookies: a Set-Cookie value from one of a few addresses, and any cookie
// file. What a store saves loads back as the same cookies.

#include <fstream>

#include "fuzz_input.h"
#include "platform/net/cookie_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  static const char* const kAddresses[] = {"http://bbs.example.com/forum/page.php",
                                           "https://www.bbs.example.com/",
                                           "http://127.0.0.1:8080/a/b/c", "http://[::1]/x"};
  const auto parts = fuzz::Parts(data, size, 3);  // address choice, Set-Cookie, file
  const Text address = kAddresses[parts[0].size() % 4];
  const std::string& setCookie = parts[1];

  (void)net::ParseCookieDate(setCookie);
  (void)net::ParseSetCookie(address, setCookie, 1'700'000'000);

  const std::string file = fuzz::ScratchFolder() + "/cookies";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << parts[2];
  // Cookies about to expire may go between the save and the load; the rest
  // must come back.
  const std::int64_t lasting = net::NowSeconds() + 60;
  auto lastingOnes = [lasting](std::vector<net::Cookie> cookies) {
    std::erase_if(cookies, [lasting](const net::Cookie& c) { return c.IsSession() || c.expires < lasting; });
    return cookies;
  };
  std::vector<net::Cookie> saved;
  {
    net::CookieStore store(file);
    const bool whole = store.Load();
    store.Add(address, setCookie);
    (void)store.CookieHeaderFor(address);
    if (!store.Save()) {
      fuzz::Check(!whole, "a store that read its file whole saves it");
      return 0;
    }
    saved = lastingOnes(store.List());
  }
  net::CookieStore reloaded(file);
  fuzz::Check(reloaded.Load(), "a saved file loads whole");
  fuzz::Check(lastingOnes(reloaded.List()) == saved, "the saved cookies load back as they were");
  return 0;
}
