#pragma once
// Page and byte fetches on the process's one shared cookie store.

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "platform/text/text.h"

namespace korvane {

class MessageLoop;

namespace net {

struct Request {
  Text url;
  Text method = "GET";        // sent as written
  Text headers;               // extra header lines, each ending with CR LF
  ByteSet body;
  std::chrono::seconds timeout{90};   // whole transfer
  std::size_t maxBodyBytes = 32u << 20;  // a larger answer fails
  std::chrono::seconds connectTimeout{30};
  Text agent;                 // User-Agent; empty: kBrowserAgent
  // nullopt: the environment's proxy settings; blank: a direct connection;
  // otherwise the proxy for http addresses (https goes direct).
  std::optional<Text> proxy;
  Text user;                  // log-in for the server; empty: none. Never sent
  Text password;              // to another host after a redirect.
  bool followRedirects = true;
  // Set from any thread: the transfer ends at its next progress check.
  const std::atomic<bool>* cancel = nullptr;
};

// The one user agent of the program: the page fetch, the document engine and
// the HTTP request client all introduce themselves as this browser.
inline constexpr char kBrowserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

struct Response {
  bool ok = false;            // a complete HTTP answer arrived (any status)
  int status = 0;
  Text rawHeaders;            // status line and header lines, CR LF each, empty line last
  ByteSet body;
  Text effectiveUrl;          // after redirects
  Text error;                 // why it failed, for tests and diagnostics
  // The final answer's header block arrived; when !ok the body is what came
  // before the failure (empty when the body limit was passed).
  bool headersReceived = false;
};

// One transfer on the calling thread, blocking, through the shared cookie
// store; never throws. Redirects are followed like a browser's stack does.
Response Transfer(const Request& request);

}  // namespace net

// The HTTP library's page fetch: GET, or POST with the verb "POST", run on a
// worker while the UI thread keeps handling messages; gives up after 90
// seconds without any message. The body as GBK Text (converted when the page
// declares UTF-8), or the empty Text on any failure. `charset`, when given,
// receives the page's own (net::PageCharset), empty after a failure.
Text FetchPage(const Text& address, const Text& verb = {}, Text* charset = nullptr);

// The internet library's byte fetch: a GET on the calling thread that handles
// no messages; the body's bytes, empty when nothing was read.
ByteSet FetchBytes(const Text& address);

}  // namespace korvane
