/*
 * Drives HttpRequest against local loopback servers and checks the bytes it sends, the body and
 * raw headers it returns, and how it handles cookies, proxies, HTTPS, Basic log-in and failed
 * connections. Each test runs on the VirtualClockTest fixture, so time-outs are measured on the
 * virtual clock of loop_ while the servers answer in real time. The last tests show that a call
 * waiting for its reply still handles loop messages: timers, posted tasks and requests started
 * from them.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "loopback_server.h"
#include "net_test_support.h"
#include "platform/net/cookie_store.h"
#include "web/http_request.h"

namespace korvane {
namespace {

using korvane::testing::HttpAnswer;
using korvane::testing::LoopbackServer;
using korvane::testing::Recorder;
using korvane::testing::ServerConnection;
using namespace std::chrono_literals;

// Copies a body byte for byte, zero bytes included, so it can be compared with std::string values.
Text AsText(const ByteSet& bytes) { return Text(bytes.begin(), bytes.end()); }

// Records each request and answers it with `answer`.
struct AnsweringServer {
  // Reads one request from each connection, records it and sends the fixed answer; a connection
  // that sends no full request gets no answer. The answer is captured by value, so it outlives the
  // constructor argument.
  explicit AnsweringServer(std::string answer)
      : server([this, answer](ServerConnection& c) {
          auto request = c.ReadRequest();
          if (!request) return;
          recorder.Add(*request);
          c.Send(answer);
        }) {}
  std::vector<std::string> Requests() { return recorder.Requests(); }
  // Declared before server, so it is constructed before the server's handler can call Add and
  // destroyed after the server.
  Recorder recorder;
  LoopbackServer server;
};

class HttpRequestTest : public korvane::testing::VirtualClockTest {};

// The Host line carries the port and the Referer is the requested URL itself; a GET with no
// options sends no body.
TEST_F(HttpRequestTest, SendsTheDefaultHeadersByteForByte) {
  AnsweringServer site(HttpAnswer(200, "", "page"));
  const Text url = site.server.Url("/Forum/page?a=1");
  EXPECT_EQ(AsText(HttpRequest(url)), "page");
  const auto requests = site.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], "GET /Forum/page?a=1 HTTP/1.1\r\n"
                         "Host: 127.0.0.1:" + std::to_string(site.server.Port()) + "\r\n"
                         "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"
                         "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                         "application/x-shockwave-flash, application/vnd.ms-excel, "
                         "application/vnd.ms-powerpoint, application/msword, */*\r\n"
                         "Referer: " + url + "\r\n"
                         "Accept-Language: zh-cn\r\n"
                         "\r\n");
}

// The verb goes out exactly as written, in lower case, and the form headers are still added
// because a body is present.
TEST_F(HttpRequestTest, APostInLowerCaseGetsTheFormHeadersAndKeepsItsVerb) {
  AnsweringServer site(HttpAnswer(200, "", "posted"));
  const Text form = "message=%D6%D0&formhash=ab12";
  EXPECT_EQ(AsText(HttpRequest(site.server.Url("/reply"), HttpRequestOptions{.method = "post", .body = form, .timeoutSeconds = 7})), "posted");
  const auto requests = site.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& sent = requests[0];
  EXPECT_EQ(sent.rfind("post /reply HTTP/1.1\r\n", 0), 0u);
  // The form is 28 bytes: message=%D6%D0 is 14, the ampersand 1 and formhash=ab12 13.
  EXPECT_NE(sent.find("\r\nAccept-Language: zh-cn\r\n"
                      "Content-Type: application/x-www-form-urlencoded\r\n"
                      "Content-Length: 28\r\n\r\n" + form),
            std::string::npos);
  EXPECT_EQ(sent.size() - sent.find("\r\n\r\n") - 4, form.size());
}

TEST_F(HttpRequestTest, APostWithoutBodyGetsNoFormHeaders) {
  AnsweringServer site(HttpAnswer(200, "", "ok"));
  EXPECT_EQ(AsText(HttpRequest(site.server.Url("/x"), "POST")), "ok");
  const auto requests = site.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("POST /x HTTP/1.1\r\n", 0), 0u);
  // A POST without a body has no Content-Type and nothing after the blank line.
  EXPECT_EQ(requests[0].find("Content-Type"), std::string::npos);
  EXPECT_EQ(requests[0].substr(requests[0].size() - 4), "\r\n\r\n");
}

TEST_F(HttpRequestTest, OtherMethodsSendNothing) {
  AnsweringServer site(HttpAnswer(200, "", "should not be read"));
  // Verbs other than GET and POST are refused before any connection is made, whatever their case;
  // "GET " with a trailing blank counts as another verb. The raw headers are cleared all the same.
  for (const char* method : {"PUT", "delete", "HEAD", "GET "}) {
    SCOPED_TRACE(method);
    Text headers = "stale";
    EXPECT_TRUE(HttpRequest(site.server.Url("/x"), HttpRequestOptions{.method = method, .rawHeaders = &headers}).empty());
    EXPECT_EQ(headers, "");
  }
  EXPECT_EQ(site.server.Connections(), 0);
}

TEST_F(HttpRequestTest, CopiesEverySetCookieLineInOrderForTheLowerCaseHost) {
  AnsweringServer site(HttpAnswer(200,
                                  "Set-Cookie: a=1\r\n"
                                  "set-cookie: b=2; HttpOnly\r\n"
                                  "Set-Cookie: c=3=4\r\n",
                                  "body"));
  const Text url = "http://LOCALHOST:" + std::to_string(site.server.Port()) + "/Deep/page";
  Text headers;
  EXPECT_EQ(AsText(HttpRequest(url, HttpRequestOptions{.rawHeaders = &headers})), "body");
  EXPECT_EQ(headers.rfind("HTTP/1.1 200 X\r\nSet-Cookie: a=1\r\n", 0), 0u);

  // The transfer stores them for the page's folder; the explicit copy for
  // "http://localhost", whose default path is "/".
  std::vector<std::string> stored;
  // Each cookie appears twice, once under /Deep from the transfer and once under / from the copy,
  // and the value of c keeps its second equals sign.
  for (const auto& c : net::SharedCookies().List()) {
    EXPECT_EQ(c.domain, "localhost");
    stored.push_back(c.path + " " + c.name + "=" + c.value);
  }
  EXPECT_EQ(stored, (std::vector<std::string>{"/Deep a=1", "/Deep b=2", "/Deep c=3=4", "/ a=1",
                                              "/ b=2", "/ c=3=4"}));
}

TEST_F(HttpRequestTest, AHeaderBlockOver1023BytesGivesNoHeadersAndNoCopy) {
  // The 1100 padding bytes push the header block past 1023 bytes.
  AnsweringServer site(HttpAnswer(200, "X-Pad: " + std::string(1100, 'p') + "\r\nSet-Cookie: a=1\r\n", "body"));
  Text headers = "stale";
  EXPECT_EQ(AsText(HttpRequest(site.server.Url("/Deep/page"), HttpRequestOptions{.rawHeaders = &headers})),
            "body");
  EXPECT_EQ(headers, "");
  const auto cookies = net::SharedCookies().List();
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].path, "/Deep");  // the transfer's own store only
}

TEST_F(HttpRequestTest, ReturnsBodiesWholeZeroBytesAndErrorPagesIncluded) {
  const std::string zeros("a\0b\0", 4);
  AnsweringServer binary(HttpAnswer(200, "", zeros));
  EXPECT_EQ(AsText(HttpRequest(binary.server.Url("/bin"))), zeros);
  std::string large(1 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i % 251);
  AnsweringServer big(HttpAnswer(200, "", large));
  EXPECT_EQ(AsText(HttpRequest(big.server.Url("/big"))), large);
  AnsweringServer missing(HttpAnswer(404, "", "no such thread"));
  EXPECT_EQ(AsText(HttpRequest(missing.server.Url("/gone"))), "no such thread");
}

TEST_F(HttpRequestTest, AFailedConnectionGivesTheEmptyResult) {
  int port = 0;
  {
    // The server is destroyed at the end of this block, so nothing listens on its port afterwards
    // and the connection fails.
    LoopbackServer gone([](ServerConnection&) {});
    port = gone.Port();
  }
  Text headers = "stale";
  EXPECT_TRUE(HttpRequest("http://127.0.0.1:" + std::to_string(port) + "/", HttpRequestOptions{.rawHeaders = &headers})
                  .empty());
  EXPECT_EQ(headers, "");
  EXPECT_TRUE(HttpRequest("http://127.0.0.1?x=1/").empty());
}

TEST_F(HttpRequestTest, HttpsIsSpokenOnTheGivenPortWhateverTheSchemeCase) {
  std::atomic<int> firstByte{-1};
  LoopbackServer server([&](ServerConnection& c) {
    const std::string hello = c.ReadSome();
    if (!hello.empty()) firstByte = static_cast<unsigned char>(hello[0]);
  });
  // The upper-case scheme still selects TLS on the given port; the server never answers, so the
  // call returns empty.
  EXPECT_TRUE(HttpRequest("HTTPS://127.0.0.1:" + std::to_string(server.Port()) + "/x").empty());
  EXPECT_EQ(firstByte, 0x16);  // a TLS handshake record, not "GET"
}

TEST_F(HttpRequestTest, AProxyGetsTheRequestAndABlankProxyMeansDirect) {
  AnsweringServer proxy(HttpAnswer(200, "", "via proxy"));
  AnsweringServer site(HttpAnswer(200, "", "direct"));
  const Text url = site.server.Url("/p");
  EXPECT_EQ(AsText(HttpRequest(url, HttpRequestOptions{.proxy = "127.0.0.1:" + std::to_string(proxy.server.Port())})),
            "via proxy");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // Through a proxy the request line carries the full URL, not just the path.
  EXPECT_EQ(proxy.Requests()[0].rfind("GET " + url + " HTTP/1.1\r\n", 0), 0u);
  // A proxy made only of blanks is trimmed to nothing, and the site is reached directly.
  EXPECT_EQ(AsText(HttpRequest(url, HttpRequestOptions{.proxy = " 　 "})), "direct");  // ASCII and full-width blanks
}

TEST_F(HttpRequestTest, LogsInWhenTheServerAsks) {
  Recorder recorder;
  LoopbackServer server([&](ServerConnection& c) {
    // Answers 401 with a Basic challenge to each request that lacks the expected Authorization
    // line and stops once it has sent the page, so the call has to resend with the given user and
    // password.
    while (auto request = c.ReadRequest()) {
      recorder.Add(*request);
      if (request->find("Authorization: Basic dXNlcjpwdw==") == std::string::npos) {
        c.Send("HTTP/1.1 401 X\r\nWWW-Authenticate: Basic realm=\"f\"\r\nContent-Length: 0\r\n\r\n");
      } else {
        c.Send(HttpAnswer(200, "", "member page"));
        return;
      }
    }
  });
  EXPECT_EQ(AsText(HttpRequest(server.Url("/m"), HttpRequestOptions{.user = "user", .password = "pw"})), "member page");
}

TEST_F(HttpRequestTest, WithoutMessagesTheCallGivesUpOneTimeOutAfterItsStart) {
  // The time-out as given, and 90 seconds when it is 0 or less.
  DeclareStallsQuickly();
  // In each case the server stalls after reading the request and waits up to 20 s of real time for
  // the client to close, while the call gives up once its time-out has passed on the virtual
  // clock.
  const std::pair<int, std::chrono::seconds> cases[] = {{3, 3s}, {0, 90s}, {-5, 90s}};
  for (const auto& [given, expected] : cases) {
    SCOPED_TRACE(given);
    std::atomic<bool> clientClosed{false};
    LoopbackServer server([&](ServerConnection& c) {
      if (c.ReadRequest()) clientClosed = c.WaitForClientClose(20s);
    });
    const int handoversBefore = LiveRequestHandovers();
    const TimePoint start = loop_.Now();
    Text headers = "stale";
    EXPECT_TRUE(HttpRequest(server.Url("/stall"), HttpRequestOptions{.timeoutSeconds = given, .rawHeaders = &headers}).empty());
    EXPECT_EQ(VirtualSince(start), expected);
    EXPECT_EQ(headers, "");

    // The abandoned worker is cut short and frees its share of the hand-over.
    for (int i = 0; i < 150 && (!clientClosed || LiveRequestHandovers() != handoversBefore); ++i) {
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(clientClosed);
    EXPECT_EQ(LiveRequestHandovers(), handoversBefore);
    EXPECT_EQ(loop_.LiveWorkers(), 0);
  }
}

TEST_F(HttpRequestTest, ATickingTimerKeepsASlowCallAliveFromWakeUpToWakeUp) {
  // The answer comes after 1.5 s of real time; with the 200 ms grace the
  // virtual clock runs far past the 2-second time-out meanwhile.
  DeclareStallsQuickly();
  auto slowServer = [] {
    return std::make_unique<LoopbackServer>([](ServerConnection& c) {
      if (!c.ReadRequest()) return;
      std::this_thread::sleep_for(1500ms);
      c.Send(HttpAnswer(200, "", "slow page"));
    });
  };
  {
    // Without a timer the call times out at exactly 2 s of virtual time; this block's server is
    // destroyed before the next one is made.
    auto server = slowServer();
    const TimePoint start = loop_.Now();
    EXPECT_TRUE(HttpRequest(server->Url("/slow"), HttpRequestOptions{.timeoutSeconds = 2}).empty());
    EXPECT_EQ(VirtualSince(start), 2s);
  }
  auto server = slowServer();
  int ticks = 0;
  // Ticks every second of virtual time, and each tick is handled inside the call's wait; with
  // these ticks the call outlives its 2-second time-out and returns the page.
  const TimerHandle timer = loop_.StartTimer(1s, [&] { ++ticks; });
  const TimePoint start = loop_.Now();
  EXPECT_EQ(AsText(HttpRequest(server->Url("/slow"), HttpRequestOptions{.timeoutSeconds = 2})), "slow page");
  loop_.StopTimer(timer);
  EXPECT_GT(VirtualSince(start), 2s);
  EXPECT_GT(ticks, 2);
}

TEST_F(HttpRequestTest, ARequestStartedByATickInsideTheWaitRunsToItsEndFirst) {
  // The outer server, once it has the request, moves the clock to the tick
  // (a message handled inside the outer wait) and answers only when the
  // inner request has reached its own server.
  std::mutex mutex;
  std::condition_variable innerArrived;
  bool innerSeen = false;
  LoopbackServer innerGate([&](ServerConnection& c) {
    if (!c.ReadRequest()) return;
    {
      std::lock_guard lock(mutex);
      innerSeen = true;
    }
    innerArrived.notify_all();
    c.Send(HttpAnswer(200, "", "inner"));
  });
  LoopbackServer outer([&](ServerConnection& c) {
    if (!c.ReadRequest()) return;
    // Posts a 100 ms clock advance so that the timer fires while the outer call is still waiting,
    // then holds the answer until the inner server has its request, for at most 30 s.
    loop_.Post([this] { loop_.AdvanceBy(100ms); });
    std::unique_lock lock(mutex);
    innerArrived.wait_for(lock, 30s, [&] { return innerSeen; });
    lock.unlock();
    c.Send(HttpAnswer(200, "", "outer"));
  });
  std::vector<std::string> order;
  // Zero-initialised and captured by reference, so the callback stops the timer with the handle
  // that StartTimer returned and runs only once.
  TimerHandle timer = 0;
  timer = loop_.StartTimer(100ms, [&] {
    loop_.StopTimer(timer);
    order.push_back(AsText(HttpRequest(innerGate.Url("/i"))));
  });
  order.push_back(AsText(HttpRequest(outer.Url("/o"), HttpRequestOptions{.timeoutSeconds = 10})));
  EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
}

}  // namespace
}  // namespace korvane
