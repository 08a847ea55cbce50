#pragma once
// Page and byte fetches on the process's one shared cookie store.

#include <chrono>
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
};

struct Response {
  bool ok = false;            // a complete HTTP answer arrived (any status)
  int status = 0;
  Text rawHeaders;            // status line and header lines, CR LF each, empty line last
  ByteSet body;
  Text effectiveUrl;          // after redirects
  Text error;                 // why it failed, for tests and diagnostics
};

// One transfer on the calling thread, blocking, through the shared cookie
// store; never throws. Redirects are followed like a browser's stack does.
Response Transfer(const Request& request);

}  // namespace net

// The HTTP library's page fetch: GET, or POST with the verb "POST", run on a
// worker while the UI thread keeps handling messages; gives up after 90
// seconds without any message. The body as GBK Text (converted when the page
// declares UTF-8), or the empty Text on any failure.
Text FetchPage(const Text& address, const Text& verb = {});

// The internet library's byte fetch: a GET on the calling thread that handles
// no messages; the body's bytes, empty when nothing was read.
ByteSet FetchBytes(const Text& address);

}  // namespace korvane
