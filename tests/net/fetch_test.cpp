/*
 * Tests of FetchPage and FetchBytes against a LoopbackServer whose handler sends exact bytes. Each
 * test checks the text or bytes returned, the charset FetchPage reports, the requests the server
 * recorded or the virtual time spent. The failure cases show up as an empty string or an empty
 * byte set. FetchTest gives each test a fresh runtime on the virtual clock and a cookie file in a
 * temporary folder, so the cookie that a page fetch stores is visible to a byte fetch only within
 * the same test.
 */
#include <gtest/gtest.h>

#include "loopback_server.h"
#include "net_test_support.h"
#include "platform/net/fetch.h"

namespace korvane {
namespace {

using korvane::testing::HttpAnswer;
using korvane::testing::LoopbackServer;
using korvane::testing::Recorder;
using korvane::testing::ServerConnection;
using namespace std::chrono_literals;

// "中文" in UTF-8; the literal "中文" of this file is GBK in the binary.
constexpr char kUtf8Chinese[] = "\xE4\xB8\xAD\xE6\x96\x87";

class FetchTest : public korvane::testing::VirtualClockTest {};

struct PageCase {
  const char* name;
  std::string headers;
  std::string body;
  std::string expected;
  std::string charset;  // what FetchPage says the page is in
};

// The expected texts are literals of this file, which the binary holds as GBK (see kUtf8Chinese),
// so a case passes only if FetchPage turned the declared UTF-8 into them and dropped the
// byte-order mark. The gbk and undeclared cases expect the bytes they were sent.
TEST_F(FetchTest, FetchPageConvertsPagesThatDeclareUtf8) {
  const std::string utf8 = kUtf8Chinese;
  const PageCase cases[] = {
      {"header", "Content-Type: text/html; charset=UTF-8\r\n", "<p>" + utf8, "<p>中文", "utf-8"},
      {"meta charset", "Content-Type: text/html\r\n", "<meta charset=\"utf-8\"><p>" + utf8,
       "<meta charset=\"utf-8\"><p>中文", "utf-8"},
      {"meta http-equiv", "",
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">" + utf8,
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">中文", "utf-8"},
      {"byte-order mark", "", "\xEF\xBB\xBF<p>" + utf8, "<p>中文", "utf-8"},
      {"header gbk wins over meta", "Content-Type: text/html; charset=gbk\r\n",
       "<meta charset=utf-8>中文", "<meta charset=utf-8>中文", "gbk"},
      {"undeclared stays as sent", "", "中文", "中文", ""},
      {"a text ends at its zero byte", "", std::string("ab\0cd", 5), "ab", ""},
  };
  // Each case gets a new server; its destructor joins the connection thread before the next case
  // begins.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server([&](ServerConnection& connection) {
      if (connection.ReadRequest()) connection.Send(HttpAnswer(200, c.headers, c.body));
    });
    // Starting from "stale" shows that FetchPage overwrites the out-parameter, setting it to ""
    // when nothing declares a charset.
    Text charset = "stale";
    EXPECT_EQ(FetchPage(server.Url("/page"), {}, &charset), c.expected);
    EXPECT_EQ(charset, c.charset);
  }
}

// The server reads the request and then holds the connection for up to 20 s. With the short grace,
// the virtual clock jumps ahead, and FetchPage must give up at exactly 90 s of virtual time.
TEST_F(FetchTest, FetchPageGivesUpAfterNinetySecondsWithoutAnyMessage) {
  DeclareStallsQuickly();
  std::atomic<bool> clientClosed{false};
  LoopbackServer server([&](ServerConnection& c) {
    if (c.ReadRequest()) clientClosed = c.WaitForClientClose(20s);
  });
  const TimePoint start = loop_.Now();
  EXPECT_EQ(FetchPage(server.Url("/stall")), "");
  EXPECT_EQ(VirtualSince(start), 90s);
  // The abandoned transfer is cut short rather than left hanging.
  for (int i = 0; i < 100 && !clientClosed; ++i) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(clientClosed);
}

TEST_F(FetchTest, FetchPagePostsWithTheVerbPost) {
  Recorder recorder;
  LoopbackServer server([&](ServerConnection& c) {
    auto request = c.ReadRequest();
    if (!request) return;
    recorder.Add(*request);
    c.Send(HttpAnswer(200, "", "ok"));
  });
  // The second fetch names no verb and must go out as a GET.
  EXPECT_EQ(FetchPage(server.Url("/ip"), "POST"), "ok");
  EXPECT_EQ(FetchPage(server.Url("/ip")), "ok");
  const auto requests = recorder.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // rfind with position 0 returns 0 only when the request starts with that line.
  EXPECT_EQ(requests[0].rfind("POST /ip HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(requests[1].rfind("GET /ip HTTP/1.1\r\n", 0), 0u);
}

TEST_F(FetchTest, FailuresGiveTheEmptyResult) {
  int port = 0;
  {
    // The server is destroyed at the end of this block, so nothing listens on its port afterwards.
    LoopbackServer gone([](ServerConnection&) {});
    port = gone.Port();
  }
  const std::string refused = "http://127.0.0.1:" + std::to_string(port) + "/";
  EXPECT_EQ(FetchPage(refused), "");
  EXPECT_TRUE(FetchBytes(refused).empty());
  // An unparseable address and a non-HTTP scheme both give the empty result too.
  EXPECT_EQ(FetchPage("not an address"), "");
  EXPECT_TRUE(FetchBytes("file:///etc/passwd").empty());
}

// The cookie set by the page fetch must go out with the byte fetch that follows.
TEST_F(FetchTest, PageAndByteFetchShareOneCookieStore) {
  Recorder recorder;
  const std::string picture("\x89PNG\0\0\x01", 7);
  LoopbackServer server([&](ServerConnection& c) {
    auto request = c.ReadRequest();
    if (!request) return;
    recorder.Add(*request);
    if (request->find("/login") != std::string::npos) {
      c.Send(HttpAnswer(200, "Set-Cookie: auth=t0k; Path=/\r\n", "welcome"));
    } else {
      c.Send(HttpAnswer(200, "Content-Type: image/png\r\n", picture));
    }
  });
  EXPECT_EQ(FetchPage(server.Url("/login")), "welcome");
  const ByteSet bytes = FetchBytes(server.Url("/captcha.png"));
  // The picture holds zero bytes, so the comparison builds the string from the whole ByteSet
  // rather than from a C string.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), picture);
  const auto requests = recorder.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[1].find("\r\nCookie: auth=t0k\r\n"), std::string::npos);
}

}  // namespace
}  // namespace korvane
