// One HTTP transfer over libcurl on the shared cookie store.
//
// Redirects are followed here rather than by libcurl, hop by hop, so that
// every hop sends and stores cookies through the one store of the process
// (libcurl's own cookie engine would keep a second store).

#include <algorithm>

#include "platform/net/cookie_store.h"
#include "platform/net/curl_handles.h"
#include "platform/net/fetch.h"
#include "platform/net/header_block.h"

namespace korvane::net {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxRedirects = 20;
struct HopState {
  Response* response = nullptr;
  std::size_t maxBody = 0;
  HeaderBlock headers;
  bool tooLarge = false;
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && ToLowerCase(text.substr(0, prefix.size())) == prefix;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& hop = *static_cast<HopState*>(user);
  const std::size_t bytes = size * count;
  return hop.headers.AddLine(std::string_view(data, bytes)) ? bytes : 0;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& hop = *static_cast<HopState*>(user);
  const std::size_t bytes = size * count;
  ByteSet& body = hop.response->body;
  if (body.size() + bytes > hop.maxBody) {
    hop.tooLarge = true;
    return 0;
  }
  body.insert(body.end(), data, data + bytes);
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load(std::memory_order_relaxed) ? 1 : 0;
}

// A transfer that cannot have a loop of its own stops at libcurl's progress
// calls instead.
CURLcode PerformWatchingProgress(CURL* curl, const std::atomic<bool>* cancel) {
  const CurlLibrary& lib = *Curl();
  lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  lib.easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
  lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  return lib.easy_perform(curl);
}

struct CurlMultiDeleter {
  void operator()(CURLM* multi) const { Curl()->multi_cleanup(multi); }
};

// curl_easy_perform, except that a cancellable transfer looks at its flag
// every 100 ms: libcurl's own progress calls come only about once a second
// while a server is silent, too slow for a waiter that gave up, and asking
// for them costs every transfer time.
CURLcode Perform(CURL* curl, const std::atomic<bool>* cancel) {
  const CurlLibrary& lib = *Curl();
  if (cancel == nullptr) return lib.easy_perform(curl);
  std::unique_ptr<CURLM, CurlMultiDeleter> multi(lib.multi_init());
  if (!multi || lib.multi_add_handle(multi.get(), curl) != CURLM_OK) {
    return PerformWatchingProgress(curl, cancel);
  }
  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  for (;;) {
    int running = 0;
    if (lib.multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      while (CURLMsg* message = lib.multi_info_read(multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
      }
      break;
    }
    if (cancel->load(std::memory_order_relaxed)) break;
    lib.multi_poll(multi.get(), nullptr, 0, 100, nullptr);
  }
  lib.multi_remove_handle(multi.get(), curl);
  return result;
}

// The caller's header lines; when a redirect turned the request into a GET
// the lines that describe the dropped body go too, or the server would wait
// for a body that never comes.
std::vector<Text> HeaderLines(const Text& headers, bool dropBodyHeaders) {
  std::vector<Text> lines;
  for (Text& line : SplitText(headers, "\n")) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (dropBodyHeaders &&
        (StartsWithNoCase(line, "content-length:") || StartsWithNoCase(line, "content-type:"))) {
      continue;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

bool HasHeader(const std::vector<Text>& lines, std::string_view nameWithColon) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const Text& line) { return StartsWithNoCase(line, nameWithColon); });
}

long Millis(Clock::duration d) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

}  // namespace

Response Transfer(const Request& request) {
  Response response;
  if (!EnsureCurlInitialised()) {
    response.error = kCurlMissing;
    return response;
  }
  auto parts = SplitAddress(request.url);
  if (!parts) {
    response.error = "not an http or https address";
    return response;
  }
  if (request.method.find_first_of(" \t") != Text::npos || HasControlBytes(request.method) ||
      HasControlBytes(request.agent) || (request.proxy && HasControlBytes(*request.proxy))) {
    response.error = "invalid request";
    return response;
  }
  const CurlLibrary& lib = *Curl();
  CurlEasy easy(lib.easy_init());
  if (!easy) {
    response.error = "libcurl could not start";
    return response;
  }
  CURL* curl = easy.get();
  const Clock::time_point deadline = Clock::now() + request.timeout;
  const Text originalHost = parts->host;
  Text url = parts->normalised;
  Text method = request.method.empty() ? Text("GET") : request.method;
  ByteSet body = request.body;
  bool bodyDropped = false;

  for (int hop = 0;; ++hop) {
    response = Response{};
    // The first hop's address was split above; a redirect's is split anew.
    if (hop > 0) parts = SplitAddress(url);
    if (!parts) {
      response.error = "not an http or https address";
      return response;
    }
    const auto remaining = deadline - Clock::now();
    if (remaining <= Clock::duration::zero()) {
      response.error = "timed out";
      return response;
    }
    HopState state;
    state.response = &response;
    state.maxBody = request.maxBodyBytes;

    if (hop > 0) lib.easy_reset(curl);  // a fresh handle has nothing to reset
    lib.easy_setopt(curl, CURLOPT_URL, url.c_str());
    lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for DNS
    lib.easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(1L, Millis(remaining)));
    lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                    std::max(1L, std::min(Millis(remaining), Millis(request.connectTimeout))));
    lib.easy_setopt(curl, CURLOPT_USERAGENT,
                    request.agent.empty() ? kBrowserAgent : request.agent.c_str());
    lib.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    lib.easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    lib.easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    lib.easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    if (request.proxy) {
      // An empty proxy also keeps libcurl from reading http_proxy and friends.
      const bool direct = RemoveAllSpaces(*request.proxy).empty() || parts->secure();
      lib.easy_setopt(curl, CURLOPT_PROXY, direct ? "" : request.proxy->c_str());
    }
    if (!request.user.empty() && parts->host == originalHost) {
      lib.easy_setopt(curl, CURLOPT_USERNAME, request.user.c_str());
      lib.easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
      lib.easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }

    const Text upper = ToUpperCase(method);
    const char* bodyData = body.empty() ? "" : reinterpret_cast<const char*>(body.data());
    if (upper == "GET") {
      lib.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (upper == "HEAD") {
      lib.easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (upper == "POST" || !body.empty()) {
      lib.easy_setopt(curl, CURLOPT_POST, 1L);
      lib.easy_setopt(curl, CURLOPT_POSTFIELDS, bodyData);
      lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    if (method != upper || (upper != "GET" && upper != "HEAD" && upper != "POST")) {
      lib.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());  // the verb as written
    }

    std::vector<Text> lines = HeaderLines(request.headers, bodyDropped);
    if (!HasHeader(lines, "cookie:")) {
      Text cookies = SharedCookies().CookieHeaderFor(*parts);
      if (!cookies.empty()) lines.push_back("Cookie: " + cookies);
    }
    lines.push_back("Expect:");  // a browser's stack sends the body at once
    if (body.empty() && !HasHeader(lines, "content-type:")) lines.push_back("Content-Type:");
    curl_slist* rawList = nullptr;
    for (const Text& line : lines) {
      curl_slist* grown = lib.slist_append(rawList, line.c_str());
      if (grown == nullptr) {
        lib.slist_free_all(rawList);
        response.error = "out of memory";
        return response;
      }
      rawList = grown;
    }
    CurlList headerList(rawList);
    lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.get());

    const CURLcode code = Perform(curl, request.cancel);
    const HeaderBlock& headers = state.headers;
    response.status = headers.status;
    response.rawHeaders = headers.raw;
    response.headersReceived = headers.complete;
    response.effectiveUrl = url;
    SharedCookies().AddAll(url, headers.setCookies);

    // libcurl refuses a single header line past its own bound as "out of
    // memory"; the block is what was too large, not the machine's memory.
    if (headers.tooLarge || (code == CURLE_OUT_OF_MEMORY && !response.headersReceived)) {
      response.headersReceived = false;
      response.body.clear();
      response.error = "header block too large";
      return response;
    }
    if (state.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      response.body.clear();
      response.headersReceived = false;
      response.error = "answer larger than " + std::to_string(request.maxBodyBytes) + " bytes";
      return response;
    }
    if (code != CURLE_OK) {
      response.error = request.cancel != nullptr && request.cancel->load() ? Text("cancelled")
                                                                            : Text(lib.easy_strerror(code));
      return response;
    }
    const int status = headers.status;
    const bool redirect =
        status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (!request.followRedirects || !redirect || headers.location.empty()) {
      response.ok = true;
      return response;
    }
    auto next = ResolveAddress(url, headers.location);
    if (!next) {
      // A browser would not follow it either; the redirect answer is final.
      response.ok = true;
      return response;
    }
    if (hop + 1 > kMaxRedirects) {
      response.error = "too many redirects";
      return response;
    }
    // 303 always, and 301 and 302 after a POST, continue as a GET.
    if ((status == 303 && upper != "HEAD") ||
        ((status == 301 || status == 302) && upper == "POST")) {
      method = "GET";
      bodyDropped = bodyDropped || !body.empty() || upper == "POST";
      body.clear();
    }
    url = *next;
  }
}

}  // namespace korvane::net
