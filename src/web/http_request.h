#pragma once
// The HTTP request client: one request per call on a worker thread of its
// own, while the calling (UI) thread keeps handling window messages. The call
// returns when the worker has ended, or when a whole time-out has passed with
// neither the worker's end nor any message (the time-out restarts on every
// message). Each call opens and closes its own session, connection and
// request; cookies come from and go to the process's shared store.

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/text/text.h"
#include "web/handover_stream.h"
#include "web/url.h"

namespace korvane {

// One call's hand-over, owned jointly by the caller and its worker: whichever
// finishes last frees it, so a worker abandoned after a time-out never
// touches freed memory.
struct RequestHandover {
  RequestHandover();
  ~RequestHandover();
  RequestHandover(const RequestHandover&) = delete;
  RequestHandover& operator=(const RequestHandover&) = delete;

  HandoverStream stream;
  // Set by the caller when it gives up waiting: the worker's transfer ends at
  // its next progress check.
  std::atomic<bool> abandoned{false};
};

// Hand-overs not yet freed, process-wide (tests watch an abandoned worker
// free its share).
int LiveRequestHandovers();

inline constexpr char kRequestMarker[] = "Tindrel";
inline constexpr char kReplyMarker[] = "Tindrel_OK";

// The default request headers: Accept, Referer and Accept-Language, each
// appended behind the caller's headers when the header text composed so far
// does not hold the searched text anywhere (ASCII letter case ignored).
inline constexpr char kAcceptSearched[] = "Accept: ";
inline constexpr char kAcceptHeader[] =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
    "application/x-shockwave-flash, application/vnd.ms-excel, "
    "application/vnd.ms-powerpoint, application/msword, */*\r\n";
inline constexpr char kRefererSearched[] = "Referer: ";  // "Referer: " + URL + CR LF
inline constexpr char kLanguageSearched[] = "Accept-Language: ";
inline constexpr char kLanguageHeader[] = "Accept-Language: zh-cn\r\n";
// A form POST with a non-empty body also gets its Content-Type (when absent)
// and always its Content-Length.
inline constexpr char kContentTypeSearched[] = "Content-Type: ";
inline constexpr char kFormContentType[] = "Content-Type: application/x-www-form-urlencoded\r\n";

// Accept, Referer (the URL as given) and Accept-Language behind `extraHeaders`.
Text AppendDefaultHeaders(const Text& extraHeaders, const Text& url);
// Content-Type and Content-Length of a form body behind `headers`.
Text AppendFormHeaders(const Text& headers, const Text& body);

// `method` is sent as written; after upper-casing only "", "GET" and "POST"
// are requested, any other yields the empty result. A time-out of 0 (or
// less) means 90 seconds. `rawHeaders`, when given, receives the answer's
// status line and headers, or the empty Text when the call failed.
ByteSet HttpRequest(const Text& url, const Text& method = {}, const Text& proxy = {},
                    const Text& user = {}, const Text& password = {},
                    const Text& extraHeaders = {}, const Text& body = {},
                    int timeoutSeconds = 0, Text* rawHeaders = nullptr);

// The same call with its arguments named, for callers that pass only a few:
//   HttpRequest(url, HttpRequestOptions{.method = "POST", .body = form, .timeoutSeconds = 7})
struct HttpRequestOptions {
  Text method;
  Text proxy;
  Text user;
  Text password;
  Text extraHeaders;
  Text body;
  int timeoutSeconds = 0;
  Text* rawHeaders = nullptr;
};
inline ByteSet HttpRequest(const Text& url, const HttpRequestOptions& o) {
  return HttpRequest(url, o.method, o.proxy, o.user, o.password, o.extraHeaders, o.body, o.timeoutSeconds,
                     o.rawHeaders);
}

// The "Set-Cookie: " lines of a raw header block (the name matched without
// regard to case), in order, as name and the rest after the first "="; a line
// without "=" gives an empty name and the whole value.
std::vector<std::pair<Text, Text>> SetCookieLines(const Text& rawHeaders);

// The worker thread's start routine: runs HttpRequestWorker on the hand-over.
int HttpThreadStart(std::shared_ptr<RequestHandover> handover);
// Performs the request the hand-over describes and writes the reply into it:
// 1 when the reply was written, 0 when it stopped earlier.
int HttpRequestWorker(const std::shared_ptr<RequestHandover>& handover);

}  // namespace korvane
