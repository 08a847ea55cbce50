// The forum's failure modes, seen from a bare socket: each must do what it
// says, and none may keep Stop() waiting.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "raw_client.h"
#include "test_forum.h"

namespace korvane::testing {
namespace {

using std::chrono::milliseconds;

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
  return n;
}

std::string HeadOf(const std::string& answer) { return answer.substr(0, answer.find("\r\n\r\n") + 4); }
std::string BodyOf(const std::string& answer) { return answer.substr(answer.find("\r\n\r\n") + 4); }

TEST(TestForumFaultTest, StalledRequestDoesNotHoldUpStop) {
  TestForum forum;
  forum.SetFault("/forum.php?mod=guide", {FaultKind::kStall});
  RawAnswer answer;
  std::thread client([&] { answer = RawExchange(forum.Port(), RawGet("/forum.php?mod=guide&view=new&page=1"),
                                                std::chrono::seconds(30)); });
  while (forum.RequestsTo("/forum.php?mod=guide").empty()) std::this_thread::sleep_for(milliseconds(5));

  // A bound against hanging, not a speed target: without the stop check the
  // stalled connection would keep Stop() (and the test) waiting forever.
  const auto start = std::chrono::steady_clock::now();
  forum.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  client.join();
  EXPECT_TRUE(answer.bytes.empty());
  EXPECT_FALSE(answer.timedOut);
}

TEST(TestForumFaultTest, DelayedAnswerComesLate) {
  TestForum forum;
  forum.SetFault("/ic.asp", {FaultKind::kNone, milliseconds(300)});
  const auto start = std::chrono::steady_clock::now();
  const RawAnswer answer = RawExchange(forum.Port(), RawGet("/ic.asp"));
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(300));
  EXPECT_NE(answer.bytes.find("您的IP是：127.0.0.1</center></body></html>"), std::string::npos);
}

TEST(TestForumFaultTest, ConnectionLevelFaults) {
  TestForum forum;
  forum.SetFault("/reset", {FaultKind::kReset});
  forum.SetFault("/garbage", {FaultKind::kGarbage});

  const RawAnswer reset = RawExchange(forum.Port(), RawGet("/reset"));
  EXPECT_TRUE(reset.reset);
  EXPECT_TRUE(reset.bytes.empty());

  const RawAnswer garbage = RawExchange(forum.Port(), RawGet("/garbage"));
  ASSERT_FALSE(garbage.bytes.empty());
  EXPECT_NE(garbage.bytes.rfind("HTTP/", 0), 0u);

  // The faults are per address: the rest of the forum answers as usual.
  const RawAnswer normal = RawExchange(forum.Port(), RawGet("/ic.asp"));
  EXPECT_EQ(normal.bytes.rfind("HTTP/1.1 200", 0), 0u);
}

TEST(TestForumFaultTest, GlobalFaultAndLongestPrefixWins) {
  TestForum forum;
  forum.SetFault("", {FaultKind::kGarbage});
  forum.SetFault("/ic.asp", {FaultKind::kNone});
  EXPECT_NE(RawExchange(forum.Port(), RawGet("/")).bytes.rfind("HTTP/", 0), 0u);
  EXPECT_EQ(RawExchange(forum.Port(), RawGet("/ic.asp")).bytes.rfind("HTTP/1.1 200", 0), 0u);
  forum.ClearFaults();
  EXPECT_EQ(RawExchange(forum.Port(), RawGet("/")).bytes.rfind("HTTP/1.1 200", 0), 0u);
}

TEST(TestForumFaultTest, OversizedBodyIsStreamedAndCanBeAbandoned) {
  TestForum forum;
  forum.SetFault("/big", {FaultKind::kOversizedBody});
  const RawAnswer first = RawExchange(forum.Port(), RawGet("/big"), std::chrono::seconds(5), 1u << 20);
  EXPECT_NE(HeadOf(first.bytes).find("Content-Length: 67108864\r\n"), std::string::npos);
  EXPECT_GE(first.bytes.size(), 1u << 20);
  // The client hung up early; the forum is still there for the next one.
  EXPECT_EQ(RawExchange(forum.Port(), RawGet("/ic.asp")).bytes.rfind("HTTP/1.1 200", 0), 0u);
}

TEST(TestForumFaultTest, AnswerLevelFaults) {
  TestForum forum;
  forum.SetFault("/ic.asp", {FaultKind::kLongHeaderBlock});
  forum.SetFault("/forum.php?mod=guide", {FaultKind::kThreeCookies});
  forum.SetFault("/misc.php", {FaultKind::kZeroBytesInBody});

  const std::string longHead = HeadOf(RawExchange(forum.Port(), RawGet("/ic.asp")).bytes);
  EXPECT_GT(longHead.size(), 1023u);

  const std::string cookies = HeadOf(RawExchange(forum.Port(), RawGet("/forum.php?mod=guide&view=new")).bytes);
  EXPECT_EQ(Count(cookies, "Set-Cookie: "), 3u);
  EXPECT_NE(cookies.find("Set-Cookie: mb_theme=style=blue; path=/\r\n"), std::string::npos);

  const std::string zero = BodyOf(RawExchange(forum.Port(), RawGet("/misc.php?mod=frame&n=1")).bytes);
  const std::size_t at = zero.find('\0');
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(zero.substr(at + 1), "<!-- after the zero byte -->");
}

TEST(TestForumFaultTest, WrongCharsetServesUtf8DeclaredAsSuch) {
  TestForum forum;
  forum.SetFault("/", {FaultKind::kUtf8});
  const std::string answer = RawExchange(forum.Port(), RawGet("/")).bytes;
  EXPECT_NE(HeadOf(answer).find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos);
  const std::string body = BodyOf(answer);
  EXPECT_NE(body.find("charset=utf-8"), std::string::npos);
  EXPECT_EQ(body.find("charset=gbk"), std::string::npos);
  EXPECT_NE(body.find(reinterpret_cast<const char*>(u8"欢迎来到Mossbrook论坛")), std::string::npos);
}

TEST(TestForumFaultTest, EchoAnswersWithTheRequestAsReceived) {
  TestForum forum;
  const std::string request =
      "POST /echo?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\nReferer: /echo?x=1\r\n"
      "Accept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: 7\r\nConnection: close\r\n\r\na=1&b=2";
  const RawAnswer answer = RawExchange(forum.Port(), request);
  EXPECT_EQ(BodyOf(answer.bytes), request);
  const auto recorded = forum.RequestsTo("/echo");
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].rawHead + recorded[0].body, request);
  EXPECT_EQ(recorded[0].Header("accept-language"), "zh-cn");
}

TEST(TestForumFaultTest, HeavyTrafficAndCaptchaFormats) {
  TestForum forum;
  forum.SetHeavyTraffic(true);
  httplib::Client client("127.0.0.1", forum.Port());
  auto page = client.Get("/home.php?mod=space&do=profile&from=space");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("网站当前访问量较大"), std::string::npos);

  const struct {
    CaptchaFormat format;
    const char* type;
    std::string magic;
  } cases[] = {{CaptchaFormat::kPng, "image/png", "\x89PNG\r\n\x1a\n"},
               {CaptchaFormat::kJpeg, "image/jpeg", "\xFF\xD8\xFF"},
               {CaptchaFormat::kBmp, "image/bmp", "BM"},
               {CaptchaFormat::kGif, "image/gif", "GIF89a"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    forum.Update([&](ForumState& s) { s.captchaFormat = c.format; });
    auto image = client.Get("/waf_captcha/");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->get_header_value("Content-Type"), c.type);
    EXPECT_EQ(image->body.rfind(c.magic, 0), 0u);
  }
}

}  // namespace
}  // namespace korvane::testing
