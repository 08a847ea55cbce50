// HttpRequest round trips on loopback against a bare libcurl request of the
// same page: what the worker thread, the hand-over, the message-handling wait
// and the shared cookie store cost on top of the transfer itself.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <string>
#include <thread>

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
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PageServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page"; }

 private:
  std::string page_;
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

void BM_BareLibcurl(benchmark::State& state) {
  const std::string url = Server().Url();
  curl_global_init(CURL_GLOBAL_DEFAULT);
  for (auto _ : state) {
    std::size_t received = 0;
    CURL* curl = curl_easy_init();  // a fresh handle per request, as HttpRequest opens one
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (received != 16 * 1024) state.SkipWithError("short page");
  }
}
BENCHMARK(BM_BareLibcurl)->UseRealTime();

void BM_HttpRequest(benchmark::State& state) {
  const std::string url = Server().Url();
  korvane::net::SharedCookies().UseFile({});  // nothing written to the user's data folder
  korvane::HeadlessLoop loop(korvane::HeadlessLoop::Clock::Real);
  korvane::Runtime runtime(loop);
  korvane::SetCurrentRuntime(&runtime);
  for (auto _ : state) {
    const korvane::ByteSet page = korvane::HttpRequest(url, korvane::HttpRequestOptions{.timeoutSeconds = 7});
    if (page.size() != 16 * 1024) state.SkipWithError("short page");
  }
  korvane::SetCurrentRuntime(nullptr);
}
BENCHMARK(BM_HttpRequest)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
