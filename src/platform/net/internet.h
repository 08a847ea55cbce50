#pragma once
// The internet layer in the shape of the calls the HTTP request client's
// worker makes: open a session with an agent text and a proxy, connect to a
// host and port, open a request with a method and a path, send header text
// and body, read the body in pieces, query the raw headers, store a cookie,
// close (destroy) in reverse order.
//
// Send performs the whole transfer (bounded in time and size) through the
// shared cookie store; the page always comes from the server. Redirects and
// the sending and storing of cookies happen as a browser's stack does them.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/net/fetch.h"
#include "platform/text/text.h"

namespace korvane::net {

class InternetSession {
 public:
  // `proxy` blank (only ASCII or full-width blanks): a direct connection, the
  // environment's proxy settings unused; otherwise the proxy for http
  // addresses, as written.
  InternetSession(Text agent, Text proxy);

  // Bounds of every transfer of this session.
  void SetTimeouts(std::chrono::seconds connect, std::chrono::seconds transfer);

  const Text& Agent() const { return agent_; }
  const Text& Proxy() const { return proxy_; }
  std::chrono::seconds ConnectTimeout() const { return connectTimeout_; }
  std::chrono::seconds TransferTimeout() const { return transferTimeout_; }

 private:
  Text agent_;
  Text proxy_;
  std::chrono::seconds connectTimeout_{30};
  std::chrono::seconds transferTimeout_{300};
};

class InternetConnection {
 public:
  // Nothing goes over the wire yet. nullptr when the host is not a host name
  // or address, or the port is outside 0..65535 (0: the scheme's default).
  // Empty user: no log-in.
  static std::unique_ptr<InternetConnection> Connect(const InternetSession& session,
                                                     const Text& host, int port, const Text& user,
                                                     const Text& password, bool secure);

  const InternetSession& Session() const { return session_; }
  // scheme://host[:port], without a trailing slash.
  Text Origin() const;

 private:
  InternetConnection(const InternetSession& session, Text host, int port, Text user,
                     Text password, bool secure);
  friend class HttpRequestHandle;

  InternetSession session_;  // a copy: handles may be closed in any order
  Text host_;
  int port_;
  Text user_;
  Text password_;
  bool secure_;
};

class HttpRequestHandle {
 public:
  // `method` as written (empty: GET); `path` from "/" on, the query included.
  // `cancel`, set from another thread, cuts a running Send short. nullptr when
  // the method or the path could not go on a request line.
  static std::unique_ptr<HttpRequestHandle> Open(const InternetConnection& connection,
                                                 const Text& method, const Text& path,
                                                 const std::atomic<bool>* cancel = nullptr);

  // `headers`: lines each ending with CR LF. False when no answer arrived;
  // the body read so far stays readable when the answer broke off mid-body.
  bool Send(std::string_view headers, std::string_view body);
  // Up to `size` bytes of the body; 0 at its end, or when nothing arrived.
  std::size_t Read(void* buffer, std::size_t size);
  // What Read would give until the body's end, at once: moved out, not
  // copied, when nothing was read before.
  ByteSet ReadRest();
  // The status line and header lines, CR LF each, an empty line last; nullopt
  // when there is no answer or when the block and its terminating zero byte
  // do not fit `bufferSize` bytes.
  std::optional<Text> RawHeaders(std::size_t bufferSize) const;
  int Status() const { return response_.status; }
  const Response& Result() const { return response_; }

 private:
  HttpRequestHandle() = default;

  Request request_;
  Response response_;
  std::size_t readPosition_ = 0;
};

// A cookie for `address` in the shared store: `name` and `data`, the value
// with its attributes (path, domain, expiry). An empty name takes `data` as
// the whole cookie. False when the store refused it.
bool SetCookie(const Text& address, const Text& name, const Text& data);
// SetCookie of each name and data pair, stored as one change of the store.
void SetCookies(const Text& address, const std::vector<std::pair<Text, Text>>& cookies);

}  // namespace korvane::net
