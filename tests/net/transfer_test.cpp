/*
 * Tests Transfer and the lower InternetSession, InternetConnection and HttpRequestHandle layer
 * against LoopbackServer, reading either the exact requests the server recorded or the exact
 * failure reported. They cover redirects that carry cookies, limits on body and header size,
 * cancellation, time-outs, bodies that break off, raw header copies, refusal of hosts, ports,
 * verbs and paths that break a request line, and many Set-Cookie lines arriving in one answer. The
 * fixture only points the shared cookie store at a fresh temporary file, so the limits here are
 * measured in real time with steady_clock.
 */
#include <gtest/gtest.h>

#include <thread>

#include "loopback_server.h"
#include "net_test_support.h"
#include "platform/net/fetch.h"
#include "platform/net/internet.h"

namespace korvane::net {
namespace {

using korvane::testing::HttpAnswer;
using korvane::testing::LoopbackServer;
using korvane::testing::Recorder;
using korvane::testing::ServerConnection;
using namespace std::chrono_literals;

class TransferTest : public ::testing::Test {
 protected:
  TransferTest() { korvane::testing::UseTemporaryCookieStore(); }
};

// Gives everything before the first CRLF, or the whole request when there is none.
std::string RequestLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

// The line must be framed by CRLFs on both sides, so the request line never matches, and "Cookie:
// sid=s1" does not match a longer line such as "Cookie: sid=s1; x=2".
bool HasHeaderLine(const std::string& request, const std::string& line) {
  return request.find("\r\n" + line + "\r\n") != std::string::npos;
}

// /login answers 302 with a cookie and a Location of /home, and /home answers 200. Transfer must
// follow the hop, send the cookie stored at that hop, turn the POST into a GET, and report /home
// as effectiveUrl.
TEST_F(TransferTest, RedirectHopsSendAndStoreCookiesAndAPostBecomesAGet) {
  Recorder recorder;
  LoopbackServer server([&](ServerConnection& c) {
    auto request = c.ReadRequest();
    if (!request) return;
    recorder.Add(*request);
    if (RequestLine(*request).find("/login") != std::string::npos) {
      c.Send(HttpAnswer(302, "Set-Cookie: sid=s1; Path=/\r\nLocation: /home\r\n", ""));
    } else {
      c.Send(HttpAnswer(200, "", "home page"));
    }
  });
  Request request;
  request.url = server.Url("/login");
  request.method = "POST";
  // The 7 matches the seven bytes of "u=a&p=b".
  request.headers = "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n";
  request.body = ToByteSet("u=a&p=b");
  const Response response = Transfer(request);

  ASSERT_TRUE(response.ok) << response.error;
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(ToText(response.body), "home page");
  EXPECT_EQ(response.effectiveUrl, server.Url("/home"));
  const auto requests = recorder.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(RequestLine(requests[0]), "POST /login HTTP/1.1");
  EXPECT_EQ(RequestLine(requests[1]), "GET /home HTTP/1.1");
  EXPECT_TRUE(HasHeaderLine(requests[1], "Cookie: sid=s1"));
  // The body went with the POST; the GET must not announce one.
  EXPECT_EQ(requests[1].find("Content-Length"), std::string::npos);
  EXPECT_EQ(requests[1].find("Content-Type"), std::string::npos);
}

// A Location outside http is not followed. The 302 itself, with its body, is the result, and it
// counts as ok.
TEST_F(TransferTest, DoesNotFollowARedirectOutOfHttp) {
  LoopbackServer server([](ServerConnection& c) {
    if (c.ReadRequest()) c.Send(HttpAnswer(302, "Location: file:///etc/passwd\r\n", "moved"));
  });
  Request request;
  request.url = server.Url("/");
  const Response response = Transfer(request);
  EXPECT_TRUE(response.ok);
  EXPECT_EQ(response.status, 302);
  EXPECT_EQ(ToText(response.body), "moved");
}

// A 4096-byte body against a 1024-byte limit. The transfer fails with headersReceived false and no
// partial body.
TEST_F(TransferTest, AnAnswerOverTheBodyLimitFailsWithNothing) {
  LoopbackServer server([](ServerConnection& c) {
    if (c.ReadRequest()) c.Send(HttpAnswer(200, "", std::string(4096, 'x')));
  });
  Request request;
  request.url = server.Url("/big");
  request.maxBodyBytes = 1024;
  const Response response = Transfer(request);
  EXPECT_FALSE(response.ok);
  EXPECT_FALSE(response.headersReceived);
  EXPECT_TRUE(response.body.empty());
}

// The answer announces 100 body bytes but sends only 7 before the handler returns and the socket
// is shut.
TEST_F(TransferTest, ABodyThatBreaksOffStaysReadableAsFarAsItCame) {
  LoopbackServer server([](ServerConnection& c) {
    if (!c.ReadRequest()) return;
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial");
  });
  InternetSession session(kBrowserAgent, "");
  auto connection = InternetConnection::Connect(session, "127.0.0.1", server.Port(), "", "", false);
  ASSERT_TRUE(connection);
  auto handle = HttpRequestHandle::Open(*connection, "GET", "/");
  ASSERT_TRUE(handle);
  EXPECT_TRUE(handle->Send("", ""));
  char piece[4];
  std::string read;
  while (std::size_t n = handle->Read(piece, sizeof piece)) read.append(piece, n);
  EXPECT_EQ(read, "partial");
  EXPECT_FALSE(handle->Result().ok);

  // The rest at once, after a first piece or from the start.
  for (const std::size_t first : {std::size_t{0}, std::size_t{4}}) {
    auto again = HttpRequestHandle::Open(*connection, "GET", "/");
    ASSERT_TRUE(again);
    again->Send("", "");
    const std::size_t n = first == 0 ? 0 : again->Read(piece, first);
    const ByteSet rest = again->ReadRest();
    EXPECT_EQ(std::string(piece, n) + std::string(rest.begin(), rest.end()), "partial");
    EXPECT_EQ(again->Read(piece, sizeof piece), 0u);
    EXPECT_TRUE(again->ReadRest().empty());
  }
}

// RawHeaders(n) gives the head only when n can hold it plus a terminating zero byte; a head of s
// bytes needs n ≥ s + 1. The 404 still yields headers.
TEST_F(TransferTest, RawHeadersComeOnlyWhenTheyFitTheBuffer) {
  LoopbackServer server([](ServerConnection& c) {
    if (c.ReadRequest()) c.Send(HttpAnswer(404, "X-A: 1\r\n", "no such page"));
  });
  InternetSession session(kBrowserAgent, "");
  auto connection = InternetConnection::Connect(session, "127.0.0.1", server.Port(), "", "", false);
  auto handle = HttpRequestHandle::Open(*connection, "", "/missing");
  ASSERT_TRUE(handle->Send("", ""));
  const auto headers = handle->RawHeaders(1024);
  ASSERT_TRUE(headers);
  EXPECT_EQ(headers->rfind("HTTP/1.1 404 X\r\nX-A: 1\r\n", 0), 0u);
  EXPECT_EQ(headers->substr(headers->size() - 4), "\r\n\r\n");
  EXPECT_FALSE(handle->RawHeaders(headers->size()));  // no room for the zero byte
  EXPECT_TRUE(handle->RawHeaders(headers->size() + 1));
}

// Refused: a host with a query mark or CRLF, a port above 65535, a path with CRLF, and a verb
// containing a space. Port 0 gives an origin with no port in it.
TEST_F(TransferTest, RefusesHostsAndPathsThatCouldRewriteTheRequest) {
  InternetSession session(kBrowserAgent, "");
  EXPECT_FALSE(InternetConnection::Connect(session, "127.0.0.1?x=1", 80, "", "", false));
  EXPECT_FALSE(InternetConnection::Connect(session, "h\r\nX: y", 80, "", "", false));
  EXPECT_FALSE(InternetConnection::Connect(session, "h.example.com", 70000, "", "", false));
  auto connection = InternetConnection::Connect(session, "h.example.com", 0, "", "", false);
  ASSERT_TRUE(connection);
  EXPECT_EQ(connection->Origin(), "http://h.example.com");
  EXPECT_FALSE(HttpRequestHandle::Open(*connection, "GET", "/a\r\nX: y"));
  EXPECT_FALSE(HttpRequestHandle::Open(*connection, "GET /evil", "/"));
}

// The server stalls for up to 20 s, and a second thread sets the cancel flag after 300 ms.
// Transfer must return "cancelled" well within 5 s.
TEST_F(TransferTest, ACancelledTransferEndsAtOnce) {
  std::atomic<bool> clientClosed{false};
  LoopbackServer server([&](ServerConnection& c) {
    if (c.ReadRequest()) clientClosed = c.WaitForClientClose(20s);
  });
  std::atomic<bool> cancel{false};
  Request request;
  request.url = server.Url("/stall");
  request.cancel = &cancel;
  std::thread canceller([&] {
    std::this_thread::sleep_for(300ms);
    cancel = true;
  });
  const auto start = std::chrono::steady_clock::now();
  const Response response = Transfer(request);
  canceller.join();
  EXPECT_FALSE(response.ok);
  EXPECT_EQ(response.error, "cancelled");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// The server would hold the connection for 20 s. Ending in under 5 s shows that the 1 s timeout
// ended the transfer, not the server.
TEST_F(TransferTest, AStalledServerIsGivenUpAtTheTimeLimit) {
  LoopbackServer server([](ServerConnection& c) {
    if (c.ReadRequest()) c.WaitForClientClose(20s);
  });
  Request request;
  request.url = server.Url("/stall");
  request.timeout = 1s;
  const auto start = std::chrono::steady_clock::now();
  const Response response = Transfer(request);
  EXPECT_FALSE(response.ok);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// Two ways to overflow: one line of 200 × 1024 bytes, or 3000 lines of 104 to 107 bytes each (9 +
// digits + 2 + 90 + 2), about 320 KB in all. Both must report "header block too large" with no
// headers received.
TEST_F(TransferTest, AnOversizedHeaderBlockIsReportedAsSuch) {
  struct Case {
    const char* name;
    std::string headers;
  };
  std::string manyLines;
  for (int i = 0; i < 3000; ++i) manyLines += "X-Filler-" + std::to_string(i) + ": " + std::string(90, 'f') + "\r\n";
  const Case cases[] = {
      {"one line past libcurl's own bound", "X-Huge: " + std::string(200 * 1024, 'h') + "\r\n"},
      {"a block past ours", manyLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server([&](ServerConnection& connection) {
      if (connection.ReadRequest()) connection.Send(HttpAnswer(200, c.headers, "body"));
    });
    Request request;
    request.url = server.Url("/big");
    const Response response = Transfer(request);
    EXPECT_FALSE(response.ok);
    EXPECT_FALSE(response.headersReceived);
    EXPECT_EQ(response.error, "header block too large");
  }
}

// 6000 Set-Cookie lines in one answer must raise the store's version by one and save it once.
// Flush runs before the counters are read and again after the transfer, so the counts cover this
// transfer.
TEST_F(TransferTest, ACookieStormIsStoredAsOneChangeSavedOnceWithinTheBounds) {
  constexpr int kCookies = 6000;
  std::string storm;
  for (int i = 0; i < kCookies; ++i) storm += "Set-Cookie: c" + std::to_string(i) + "=v; Max-Age=3600\r\n";
  LoopbackServer server([&](ServerConnection& c) {
    if (c.ReadRequest()) c.Send(HttpAnswer(200, storm, "ok"));
  });
  CookieStore& store = SharedCookies();
  store.Flush();
  const std::uint64_t versionBefore = store.Version();
  const std::uint64_t savesBefore = store.Saves();

  Request request;
  request.url = server.Url("/storm");
  const Response response = Transfer(request);
  ASSERT_TRUE(response.ok) << response.error;
  store.Flush();

  EXPECT_EQ(store.Version(), versionBefore + 1);
  EXPECT_EQ(store.Saves(), savesBefore + 1);
  // The newest of the host stay, as many as a browser keeps for one host.
  const auto cookies = store.List();
  // Only kMaxCookiesPerHost cookies stay, and the oldest are dropped. The last one sent (c5999)
  // ends the list, and the first one kept is number 6000 − kMaxCookiesPerHost.
  ASSERT_EQ(cookies.size(), CookieStore::kMaxCookiesPerHost);
  EXPECT_EQ(cookies.back().name, "c" + std::to_string(kCookies - 1));
  EXPECT_EQ(cookies.front().name, "c" + std::to_string(kCookies - CookieStore::kMaxCookiesPerHost));
}

}  // namespace
}  // namespace korvane::net
