#include <gtest/gtest.h>

#include "web/http_request.h"

namespace korvane {
namespace {

ByteSet Bytes(std::string_view text) { return ByteSet(text.begin(), text.end()); }

TEST(HandoverTest, WritesTextsWithAZeroAndByteSetsWithALittleEndianCount) {
  HandoverStream stream;
  stream.WriteText("abc");
  stream.WriteText("");
  stream.WriteBytes(Bytes(std::string_view("\0\1\2", 3)));
  EXPECT_EQ(stream.Bytes(), Bytes(std::string_view("abc\0\0\3\0\0\0\0\1\2", 12)));

  stream.SeekStart();
  Text first = "x", second = "x";
  ByteSet third;
  EXPECT_TRUE(stream.ReadText(first));
  EXPECT_TRUE(stream.ReadText(second));
  EXPECT_TRUE(stream.ReadBytes(third));
  EXPECT_EQ(first, "abc");
  EXPECT_EQ(second, "");
  EXPECT_EQ(third, Bytes(std::string_view("\0\1\2", 3)));
}

// A reply's body is moved into the stream and taken out again: the same
// record as a copy writes, and the same memory comes out, never a copy.
TEST(HandoverTest, ABodyMovedInIsTheSameRecordAndComesOutUncopied) {
  const ByteSet body = Bytes(std::string_view("\0\1\2", 3));
  HandoverStream copied, moved;
  copied.WriteText(kReplyMarker);
  copied.WriteBytes(body);
  ByteSet handed = body;
  const std::uint8_t* memory = handed.data();
  moved.WriteText(kReplyMarker);
  moved.WriteBytes(std::move(handed));
  EXPECT_EQ(moved.Bytes(), copied.Bytes());

  moved.SeekStart();
  Text marker;
  ByteSet taken;
  EXPECT_TRUE(moved.ReadText(marker));
  EXPECT_TRUE(moved.TakeBytes(taken));
  EXPECT_EQ(taken, body);
  EXPECT_EQ(taken.data(), memory);
  // The value has left the stream, which ends where it began.
  EXPECT_EQ(moved.Bytes(), Bytes(std::string_view("Tindrel_OK\0", 11)));
  EXPECT_FALSE(moved.ReadBytes(taken));

  // Moved in over older bytes, it is written in place like a copy.
  HandoverStream over;
  over.WriteText("abcdefg");
  over.SeekStart();
  over.WriteBytes(ByteSet{7, 8});
  EXPECT_EQ(over.Bytes(), Bytes(std::string_view("\2\0\0\0\7\10g\0", 8)));
  over.SeekStart();
  EXPECT_TRUE(over.TakeBytes(taken));
  EXPECT_EQ(taken, (ByteSet{7, 8}));
}

TEST(HandoverTest, ValuesPastAnEarlyEndStayEmpty) {
  HandoverStream stream;
  stream.WriteText(kReplyMarker);
  stream.WriteText("HTTP/1.1 200 OK\r\n\r\n");
  // A count of 10 (0A 00 00, and the zero WriteText adds) before only 4 bytes.
  stream.WriteText(std::string_view("\x0a\0\0", 3));
  stream.WriteText("abc");

  stream.SeekStart();
  Text marker, headers;
  ByteSet body = Bytes("stale");
  EXPECT_TRUE(stream.ReadText(marker));
  EXPECT_TRUE(stream.ReadText(headers));
  EXPECT_FALSE(stream.ReadBytes(body));
  EXPECT_TRUE(body.empty());
  Text after = "stale";
  EXPECT_FALSE(stream.ReadText(after));
  EXPECT_TRUE(after.empty());

  HandoverStream empty;
  EXPECT_FALSE(empty.ReadText(marker));
  EXPECT_TRUE(marker.empty());
}

TEST(HandoverTest, AWorkerWithoutARequestRecordLeavesTheHandOverAlone) {
  EXPECT_EQ(HttpRequestWorker(nullptr), 0);
  auto handover = std::make_shared<RequestHandover>();
  handover->stream.WriteText("Tindrel_X");
  handover->stream.WriteText("http://127.0.0.1:1/");
  const ByteSet before = handover->stream.Bytes();
  EXPECT_EQ(HttpRequestWorker(handover), 0);
  EXPECT_EQ(handover->stream.Bytes(), before);
}

TEST(DefaultHeadersTest, AppendsEachHeaderOnlyWhenTheTextLacksIt) {
  const Text url = "http://h.example.com/Page?x=1";
  const Text accept = kAcceptHeader;
  const Text referer = "Referer: " + url + "\r\n";
  const Text language = kLanguageHeader;
  const std::pair<Text, Text> cases[] = {
      {"", accept + referer + language},
      {"accept-language: en\r\n", "accept-language: en\r\n" + accept + referer},
      {"ACCEPT: */*\r\nReferer: http://x/\r\n", "ACCEPT: */*\r\nReferer: http://x/\r\n" + language},
      // The search looks anywhere in the text, inside other header names too.
      {"X-Referer: a\r\n", "X-Referer: a\r\n" + accept + language},
  };
  for (const auto& [extra, expected] : cases) {
    SCOPED_TRACE(extra);
    EXPECT_EQ(AppendDefaultHeaders(extra, url), expected);
  }
  EXPECT_EQ(AppendFormHeaders("", "a=1&b=2"),
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n");
  EXPECT_EQ(AppendFormHeaders("content-type: text/plain\r\n", "abc"),
            "content-type: text/plain\r\nContent-Length: 3\r\n");
}

}  // namespace
}  // namespace korvane
