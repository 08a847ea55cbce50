#include "web/http_request.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/net/fetch.h"
#include "platform/net/internet.h"
#include "platform/net/worker_wait.h"
#include "platform/runtime/runtime.h"

namespace korvane {

namespace {

constexpr int kDefaultTimeoutSeconds = 90;
constexpr std::size_t kReadPiece = 512;
constexpr std::size_t kRawHeaderBuffer = 1024;  // a block of up to 1023 bytes and its zero
constexpr char kSetCookiePrefix[] = "Set-Cookie: ";

std::atomic<int> liveHandovers{0};

bool IsBlank(const Text& text) { return RemoveAllSpaces(text).empty(); }

Text AppendWhenMissing(Text headers, std::string_view searched, std::string_view appended) {
  if (FindText(headers, searched, 1, true) == -1) headers.append(appended);
  return headers;
}

}  // namespace

RequestHandover::RequestHandover() { liveHandovers.fetch_add(1); }
RequestHandover::~RequestHandover() { liveHandovers.fetch_sub(1); }
int LiveRequestHandovers() { return liveHandovers.load(); }

void HandoverStream::Clear() {
  bytes_.clear();
  position_ = 0;
}

void HandoverStream::Write(const void* data, std::size_t size) {
  if (position_ + size > bytes_.size()) bytes_.resize(position_ + size);
  if (size != 0) std::memcpy(bytes_.data() + position_, data, size);
  position_ += size;
}

void HandoverStream::WriteText(std::string_view text) {
  Write(text.data(), text.size());
  const std::uint8_t zero = 0;
  Write(&zero, 1);
}

void HandoverStream::WriteBytes(const ByteSet& bytes) {
  const auto count = static_cast<std::uint32_t>(bytes.size());
  const std::uint8_t le[4] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                              static_cast<std::uint8_t>(count >> 16),
                              static_cast<std::uint8_t>(count >> 24)};
  Write(le, 4);
  Write(bytes.data(), bytes.size());
}

bool HandoverStream::ReadText(Text& text) {
  text.clear();
  if (AtEnd()) return false;
  const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(position_);
  auto zero = std::find(begin, bytes_.end(), std::uint8_t{0});
  if (zero == bytes_.end()) {
    position_ = bytes_.size();  // no terminating zero: the stream ended early
    return false;
  }
  text.assign(begin, zero);
  position_ = static_cast<std::size_t>(zero - bytes_.begin()) + 1;
  return true;
}

bool HandoverStream::ReadBytes(ByteSet& bytes) {
  bytes.clear();
  if (AtEnd() || bytes_.size() - position_ < 4) {
    position_ = bytes_.size();
    return false;
  }
  const std::uint8_t* p = bytes_.data() + position_;
  const std::uint32_t count = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                              static_cast<std::uint32_t>(p[2]) << 16 |
                              static_cast<std::uint32_t>(p[3]) << 24;
  if (bytes_.size() - position_ - 4 < count) {
    position_ = bytes_.size();
    return false;
  }
  bytes.assign(p + 4, p + 4 + count);
  position_ += 4 + count;
  return true;
}

Text AppendDefaultHeaders(const Text& extraHeaders, const Text& url) {
  Text headers = AppendWhenMissing(extraHeaders, kAcceptSearched, kAcceptHeader);
  headers = AppendWhenMissing(std::move(headers), kRefererSearched,
                              Text(kRefererSearched) + url + "\r\n");
  return AppendWhenMissing(std::move(headers), kLanguageSearched, kLanguageHeader);
}

Text AppendFormHeaders(const Text& headers, const Text& body) {
  Text result = AppendWhenMissing(headers, kContentTypeSearched, kFormContentType);
  return result + "Content-Length: " + ToText(static_cast<long long>(body.size())) + "\r\n";
}

ByteSet HttpRequest(const Text& url, const Text& method, const Text& proxy, const Text& user,
                    const Text& password, const Text& extraHeaders, const Text& body,
                    int timeoutSeconds, Text* rawHeaders) {
  if (rawHeaders != nullptr) rawHeaders->clear();
  auto handover = std::make_shared<RequestHandover>();
  HandoverStream& stream = handover->stream;
  stream.WriteText(kRequestMarker);
  for (const Text* field : {&url, &method, &proxy, &user, &password, &extraHeaders, &body}) {
    stream.WriteText(*field);
  }
  const int timeout = timeoutSeconds > 0 ? timeoutSeconds : kDefaultTimeoutSeconds;

  const auto outcome = net::RunWorkerHandlingMessages(
      CurrentRuntime().Loop(), [handover] { HttpThreadStart(handover); },
      Milliseconds(static_cast<long long>(timeout) * 1000),
      [weak = std::weak_ptr(handover)] {
        if (auto shared = weak.lock()) shared->abandoned.store(true);
      });
  // An abandoned worker keeps its own share of the hand-over and frees it
  // when it ends; this side never reads it again.
  if (outcome != net::WorkerOutcome::Ended) return {};

  Text marker, headers;
  ByteSet result;
  stream.SeekStart();
  if (stream.ReadText(marker) && stream.ReadText(headers)) stream.ReadBytes(result);
  if (marker != kReplyMarker) return {};
  if (rawHeaders != nullptr) *rawHeaders = headers;
  return result;
}

std::vector<std::pair<Text, Text>> SetCookieLines(const Text& rawHeaders) {
  std::vector<std::pair<Text, Text>> cookies;
  if (FindText(rawHeaders, kSetCookiePrefix, 1, true) == -1) return cookies;
  for (const Text& line : SplitLines(rawHeaders)) {
    if (ToLowerCase(TextLeft(line, 12)) != ToLowerCase(kSetCookiePrefix)) continue;
    const Text cookie = line.substr(12);
    const auto equals = cookie.find('=');
    if (equals == Text::npos) {
      cookies.emplace_back(Text(), cookie);
    } else {
      cookies.emplace_back(cookie.substr(0, equals), cookie.substr(equals + 1));
    }
  }
  return cookies;
}

int HttpThreadStart(std::shared_ptr<RequestHandover> handover) { return HttpRequestWorker(handover); }

int HttpRequestWorker(const std::shared_ptr<RequestHandover>& handover) {
  if (!handover) return 0;
  HandoverStream& stream = handover->stream;
  stream.SeekStart();
  Text marker;
  stream.ReadText(marker);
  if (marker != kRequestMarker) return 0;

  Text url, method, proxy, user, password, extraHeaders, body;
  for (Text* field : {&url, &method, &proxy, &user, &password, &extraHeaders, &body}) {
    stream.ReadText(*field);
  }
  stream.Clear();  // empty from here until the reply is written

  const Text host = UrlHost(url);
  const Text path = UrlPath(url);
  const bool secure = UrlIsSecure(url);

  auto session = std::make_unique<net::InternetSession>(net::kBrowserAgent, IsBlank(proxy) ? Text() : proxy);
  auto connection = net::InternetConnection::Connect(*session, host, UrlPort(url),
                                                     IsBlank(user) ? Text() : user,
                                                     IsBlank(password) ? Text() : password, secure);
  if (!connection) return 0;
  auto request = net::HttpRequestHandle::Open(*connection, method, path, &handover->abandoned);
  if (!request) return 0;

  Text headers = AppendDefaultHeaders(extraHeaders, url);
  const Text verb = ToUpperCase(method);
  if (verb.empty() || verb == "GET") {
    request->Send(headers, {});
  } else if (verb == "POST" && !body.empty()) {
    headers = AppendFormHeaders(headers, body);
    request->Send(headers, body);
  } else if (verb == "POST") {
    request->Send(headers, {});
  } else {
    return 0;  // nothing is sent for any other method
  }

  ByteSet received;
  std::array<std::uint8_t, kReadPiece> piece{};
  for (;;) {
    piece.fill(0);
    const std::size_t n = request->Read(piece.data(), piece.size());
    if (n == 0) break;
    received.insert(received.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
  }
  const Text rawHeaders = request->RawHeaders(kRawHeaderBuffer).value_or(Text());

  stream.SeekStart();
  stream.WriteText(kReplyMarker);
  stream.WriteText(rawHeaders);
  stream.WriteBytes(received);
  received = ByteSet();

  request.reset();
  connection.reset();
  session.reset();

  // Every cookie of the answer is also stored explicitly for the request's
  // host, in the order of the block, as one change of the store.
  net::SetCookies((secure ? "https://" : "http://") + host, SetCookieLines(rawHeaders));
  return 1;
}

}  // namespace korvane
