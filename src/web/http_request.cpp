#include "web/http_request.h"

#include "platform/net/fetch.h"
#include "platform/net/internet.h"
#include "platform/net/worker_wait.h"
#include "platform/runtime/runtime.h"

namespace korvane {

namespace {

constexpr int kDefaultTimeoutSeconds = 90;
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
  const std::initializer_list<const Text*> fields = {&url, &method, &proxy, &user, &password, &extraHeaders, &body};
  std::size_t record = sizeof kRequestMarker;
  for (const Text* field : fields) record += field->size() + 1;
  stream.Reserve(record);
  stream.WriteText(kRequestMarker);
  for (const Text* field : fields) stream.WriteText(*field);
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
  if (stream.ReadText(marker) && stream.ReadText(headers)) stream.TakeBytes(result);
  if (marker != kReplyMarker) return {};
  if (rawHeaders != nullptr) *rawHeaders = std::move(headers);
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

  // The body is handed on whole: a megabyte read in 512-byte pieces and
  // copied from buffer to buffer cost more than the transfer.
  ByteSet received = request->ReadRest();
  const Text rawHeaders = request->RawHeaders(kRawHeaderBuffer).value_or(Text());

  stream.SeekStart();
  stream.WriteText(kReplyMarker);
  stream.WriteText(rawHeaders);
  stream.WriteBytes(std::move(received));

  request.reset();
  connection.reset();
  session.reset();

  // Every cookie of the answer is also stored explicitly for the request's
  // host, in the order of the block, as one change of the store.
  net::SetCookies((secure ? "https://" : "http://") + host, SetCookieLines(rawHeaders));
  return 1;
}

}  // namespace korvane
