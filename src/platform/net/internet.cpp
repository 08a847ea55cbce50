/*
 * Maps session, connection and request-handle calls onto one net::Request. The session supplies
 * the agent, proxy and timeouts, and the connection supplies the scheme, host, port and log-in.
 * Send runs one blocking Transfer and keeps the Response, which Read and ReadRest hand out from a
 * read position. The cookie functions write straight to the shared store.
 */
#include "platform/net/internet.h"

#include <algorithm>
#include <cstring>

#include "platform/net/cookie_store.h"
#include "platform/net/curl_handles.h"

namespace korvane::net {

namespace {

bool IsHostName(const Text& host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // For a bracketed IPv6 literal, only hex digits, colons, dots and brackets are allowed, so
    // "[::1]" passes.
    return host.back() == ']' && host.find_first_not_of("0123456789abcdefABCDEF:.[]") == Text::npos;
  }
  // Otherwise only letters, digits, dots, hyphens and underscores are allowed, so the host cannot
  // smuggle in a path, a port, a user or a blank.
  return std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '-' || c == '_';
  });
}

}  // namespace

InternetSession::InternetSession(Text agent, Text proxy)
    : agent_(std::move(agent)), proxy_(std::move(proxy)) {}

void InternetSession::SetTimeouts(std::chrono::seconds connect, std::chrono::seconds transfer) {
  connectTimeout_ = connect;
  transferTimeout_ = transfer;
}

InternetConnection::InternetConnection(const InternetSession& session, Text host, int port,
                                       Text user, Text password, bool secure)
    : session_(session),
      host_(std::move(host)),
      port_(port),
      user_(std::move(user)),
      password_(std::move(password)),
      secure_(secure) {}

std::unique_ptr<InternetConnection> InternetConnection::Connect(const InternetSession& session,
                                                                const Text& host, int port,
                                                                const Text& user,
                                                                const Text& password, bool secure) {
  if (!IsHostName(host) || port < 0 || port > 65535) return nullptr;
  if (HasControlBytes(user) || HasControlBytes(password)) return nullptr;
  return std::unique_ptr<InternetConnection>(
      new InternetConnection(session, host, port, user, password, secure));
}

Text InternetConnection::Origin() const {
  Text origin(secure_ ? "https://" : "http://");
  origin += host_;
  if (port_ != 0) {
    origin += ':';
    origin += std::to_string(port_);
  }
  return origin;
}

std::unique_ptr<HttpRequestHandle> HttpRequestHandle::Open(const InternetConnection& connection,
                                                           const Text& method, const Text& path,
                                                           const std::atomic<bool>* cancel) {
  // A blank or a control byte in the method would break the request line.
  if (HasControlBytes(method) || method.find(' ') != Text::npos) return nullptr;
  if (path.empty() || path.front() != '/' || HasControlBytes(path)) return nullptr;
  std::unique_ptr<HttpRequestHandle> handle(new HttpRequestHandle);
  Request& request = handle->request_;
  const InternetSession& session = connection.Session();
  // The path is appended as given, so its query stays unchanged.
  request.url = connection.Origin() + path;
  request.method = method.empty() ? Text("GET") : method;
  request.agent = session.Agent();
  request.proxy = session.Proxy();
  request.user = connection.user_;
  request.password = connection.password_;
  request.connectTimeout = session.ConnectTimeout();
  request.timeout = session.TransferTimeout();
  request.cancel = cancel;
  return handle;
}

bool HttpRequestHandle::Send(std::string_view headers, std::string_view body) {
  request_.headers = Text(headers);
  request_.body.assign(body.begin(), body.end());
  response_ = Transfer(request_);
  readPosition_ = 0;
  // With no header block there is no answer, and any partial bytes are dropped. With headers, the
  // kept body may be a piece that broke off.
  if (!response_.headersReceived) response_.body.clear();
  return response_.headersReceived;
}

std::size_t HttpRequestHandle::Read(void* buffer, std::size_t size) {
  // readPosition_ never passes the body size, because Read advances by at most left and ReadRest
  // sets it to the end.
  const std::size_t left = response_.body.size() - readPosition_;
  const std::size_t n = std::min(size, left);
  if (n == 0) return 0;
  std::memcpy(buffer, response_.body.data() + readPosition_, n);
  readPosition_ += n;
  return n;
}

ByteSet HttpRequestHandle::ReadRest() {
  ByteSet rest;
  if (readPosition_ == 0) {
    // When nothing has been read yet, swap moves the whole body out. The body is then empty, the
    // position below becomes 0, and later reads return 0.
    rest.swap(response_.body);
  } else if (readPosition_ < response_.body.size()) {
    rest.assign(response_.body.begin() + static_cast<std::ptrdiff_t>(readPosition_), response_.body.end());
  }
  readPosition_ = response_.body.size();
  return rest;
}

std::optional<Text> HttpRequestHandle::RawHeaders(std::size_t bufferSize) const {
  if (!response_.headersReceived) return std::nullopt;
  // The +1 is the terminating zero byte: a 100-byte block needs a bufferSize of at least 101.
  if (response_.rawHeaders.size() + 1 > bufferSize) return std::nullopt;
  return response_.rawHeaders;
}

namespace {
// ("a", "1") gives "a=1", while ("", "a=1; path=/") passes "a=1; path=/" through unchanged.
Text SetCookieLine(const Text& name, const Text& data) { return name.empty() ? data : name + "=" + data; }
}  // namespace

bool SetCookie(const Text& address, const Text& name, const Text& data) {
  return SharedCookies().Add(address, SetCookieLine(name, data));
}

void SetCookies(const Text& address, const std::vector<std::pair<Text, Text>>& cookies) {
  std::vector<Text> lines;
  lines.reserve(cookies.size());
  for (const auto& [name, data] : cookies) lines.push_back(SetCookieLine(name, data));
  SharedCookies().AddAll(address, lines);
}

}  // namespace korvane::net
