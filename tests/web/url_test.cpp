#include <gtest/gtest.h>

#include "web/url.h"

namespace korvane {
namespace {

struct UrlCase {
  const char* url;
  const char* host;
  const char* hostWithPort;
  const char* path;
  int port;
};

TEST(UrlSplittersTest, SplitHostPathAndPort) {
  const UrlCase cases[] = {
      {"http://www.Example.COM/Forum/Index.php?a=B", "www.example.com", "www.example.com",
       "/Forum/Index.php?a=B", 80},
      {"http://h.example.com:8080/x", "h.example.com", "h.example.com:8080", "/x", 8080},
      {"h.example.com/a/b", "h.example.com", "h.example.com", "/a/b", 80},
      {"http://h.example.com", "h.example.com", "h.example.com", "/", 80},
      // A query straight after the host becomes part of it (the connection then fails).
      {"http://h.example.com?x=1", "h.example.com?x=1", "h.example.com?x=1", "/", 80},
      {"http://h.example.com:abc/", "h.example.com", "h.example.com:abc", "/", 0},
      {"http://h.example.com:/", "h.example.com", "h.example.com:", "/", 0},
      {"http://h.example.com:99999999999/", "h.example.com", "h.example.com:99999999999", "/", -1},
      // The scheme in any letter case, and https with its own default port.
      {"HTTP://H.Example.com/P", "h.example.com", "h.example.com", "/P", 80},
      {"https://h.example.com/p?q", "h.example.com", "h.example.com", "/p?q", 443},
      {"Https://h.example.com:8443/p", "h.example.com", "h.example.com:8443", "/p", 8443},
      // A host that also occurs inside the scheme word.
      {"http://t/x", "t", "t", "/x", 80},
      {"https://s:81/y", "s", "s:81", "/y", 81},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UrlHost(c.url), c.host);
    EXPECT_EQ(UrlHost(c.url, true), c.hostWithPort);
    EXPECT_EQ(UrlPath(c.url), c.path);
    EXPECT_EQ(UrlPort(c.url), c.port);
  }
}

TEST(UrlSplittersTest, TellsTheSecureScheme) {
  EXPECT_TRUE(UrlIsSecure("HTTPS://h/"));
  EXPECT_FALSE(UrlIsSecure("http://h/?next=https://x/"));
  EXPECT_FALSE(UrlIsSecure("h/path"));
}

}  // namespace
}  // namespace korvane
