// HttpRequest round trips on loopback against a bare libcurl request of the
// same page: what the worker thread, the hand-over, the message-handling wait
// and the shared cookie store cost on top of the transfer itself. A second
// page sets a persistent cookie on every answer, as a login or a sign-in
// does: its save to disk must stay off the request's path.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_loop.h"
#include "platform/net/cookie_store.h"
#include "platform/runtime/runtime.h"
#include "web/http_request.h"

namespace {

class PageServer {
 public:
  PageServer() : page_(16 * 1024, 'x') {
    server_.Get("/page", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(page_, "text/html");
    });
    server_.Get("/cookie", [this](const httplib::Request&, httplib::Response& response) {
      response.set_header("Set-Cookie", "seen=" + std::to_string(++served_) +
                                            "; expires=Fri, 01 Jan 2100 00:00:00 GMT; path=/");
      response.set_content(page_, "text/html");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PageServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const char* path = "/page") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  std::string page_;
  std::atomic<long> served_{0};
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

PageServer& Server() {
  static PageServer server;
  return server;
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void* user) {
  *static_cast<std::size_t*>(user) += size * count;
  return size * count;
}

// One request through libcurl alone, on a fresh handle as HttpRequest opens one.
bool BareRequest(const std::string& url) {
  std::size_t received = 0;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
  curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return received == 16 * 1024;
}

bool ProgramRequest(const std::string& url) {
  return korvane::HttpRequest(url, korvane::HttpRequestOptions{.timeoutSeconds = 7}).size() == 16 * 1024;
}

// What HttpRequest needs around it: a loop on the real clock as the current
// runtime, and a cookie file of its own in the temporary folder (not the
// user's data folder) when the page sets a persistent cookie.
class ProgramSide {
 public:
  explicit ProgramSide(bool cookieFile)
      : file_(std::filesystem::temp_directory_path() / "korvane-bench-cookies"),
        loop_(korvane::HeadlessLoop::Clock::Real),
        runtime_(loop_) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    korvane::net::SharedCookies().UseFile(cookieFile ? file_.string() : std::string());
    korvane::SetCurrentRuntime(&runtime_);
  }
  ~ProgramSide() {
    korvane::SetCurrentRuntime(nullptr);
    korvane::net::SharedCookies().Flush();
    korvane::net::SharedCookies().UseFile({});
    std::filesystem::remove(file_);
  }

 private:
  std::filesystem::path file_;
  korvane::HeadlessLoop loop_;
  korvane::Runtime runtime_;
};

const char* PathOf(const benchmark::State& state) { return state.range(0) != 0 ? "/cookie" : "/page"; }

void BM_BareLibcurl(benchmark::State& state) {
  const std::string url = Server().Url(PathOf(state));
  curl_global_init(CURL_GLOBAL_DEFAULT);
  for (auto _ : state) {
    if (!BareRequest(url)) state.SkipWithError("short page");
  }
}
BENCHMARK(BM_BareLibcurl)->ArgName("cookie")->Arg(0)->Arg(1)->UseRealTime();

void BM_HttpRequest(benchmark::State& state) {
  const std::string url = Server().Url(PathOf(state));
  ProgramSide side(state.range(0) != 0);
  for (auto _ : state) {
    if (!ProgramRequest(url)) state.SkipWithError("short page");
  }
}
BENCHMARK(BM_HttpRequest)->ArgName("cookie")->Arg(0)->Arg(1)->UseRealTime();

// The two in turns, request by request, so that a shared machine's bursts
// weigh on both alike; the counters are the median of each and their ratio.
void BM_InTurns(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string url = Server().Url(PathOf(state));
  ProgramSide side(state.range(0) != 0);
  std::vector<double> bare, program;
  for (auto _ : state) {
    const auto start = Clock::now();
    const bool bareOk = BareRequest(url);
    const auto between = Clock::now();
    const bool programOk = ProgramRequest(url);
    const auto end = Clock::now();
    if (!bareOk || !programOk) state.SkipWithError("short page");
    bare.push_back(std::chrono::duration<double, std::micro>(between - start).count());
    program.push_back(std::chrono::duration<double, std::micro>(end - between).count());
  }
  const auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  if (bare.empty()) return;
  const double bareUs = median(bare);
  const double programUs = median(program);
  state.counters["bare_us"] = bareUs;
  state.counters["request_us"] = programUs;
  state.counters["ratio"] = programUs / bareUs;
}
BENCHMARK(BM_InTurns)->ArgName("cookie")->Arg(0)->Arg(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
