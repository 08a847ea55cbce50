// One answer with thousands of Set-Cookie lines against the same answer with
// as many plain header lines of the same size: what storing the cookies costs
// on top of the transfer, and how often the cookie file is written for it.
//
// Usage: bench_cookie_storm [cookies] [rounds]. Prints, per round, the time
// of each answer (the transfer and every save it caused), their ratio and the
// file writes; then medians and spread.

#include <httplib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/cookie_store.h"
#include "platform/net/fetch.h"

namespace {

using Clock = std::chrono::steady_clock;
using korvane::net::CookieStore;

// Stores of older builds saved on the caller's thread and have no Flush.
template <class Store>
void FlushIfItSavesLater(Store& store) {
  if constexpr (requires { store.Flush(); }) store.Flush();
}

// Temporaries renamed over the file since the last call: one per save. (Each
// has a name of its own, so the kernel never merges two of these events.)
class SaveCounter {
 public:
  explicit SaveCounter(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
    inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM);
  }
  ~SaveCounter() { close(fd_); }
  int Take() {
    int count = 0;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + n;) {
        auto* event = reinterpret_cast<inotify_event*>(p);
        if (event->mask & IN_MOVED_FROM) ++count;
        p += sizeof(inotify_event) + event->len;
      }
    }
    return count;
  }

 private:
  int fd_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int cookies = argc > 1 ? std::atoi(argv[1]) : 6000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

  httplib::Headers storm, plain;
  for (int i = 0; i < cookies; ++i) {
    const std::string n = std::to_string(i);
    storm.emplace("Set-Cookie", "c" + n + "=v; Max-Age=3600");
    plain.emplace("X-Filler", "c" + n + "=v; Max-Age=3600");
  }
  httplib::Server server;
  server.Get("/storm", [&](const httplib::Request&, httplib::Response& r) {
    r.headers = storm;
    r.set_content("ok", "text/plain");
  });
  server.Get("/plain", [&](const httplib::Request&, httplib::Response& r) {
    r.headers = plain;
    r.set_content("ok", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  char folderTemplate[] = "/tmp/korvane-storm-XXXXXX";
  const std::string folder = mkdtemp(folderTemplate);
  CookieStore& store = korvane::net::SharedCookies();
  store.UseFile(folder + "/cookies");
  SaveCounter saves(folder);
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  auto answer = [&](const char* path, int& written) {
    store.Clear();
    FlushIfItSavesLater(store);
    saves.Take();
    korvane::net::Request request;
    request.url = base + path;
    const auto start = Clock::now();
    const auto response = korvane::net::Transfer(request);
    FlushIfItSavesLater(store);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    written = saves.Take();
    if (!response.ok) std::fprintf(stderr, "%s failed: %s\n", path, response.error.c_str());
    return ms;
  };

  std::vector<double> stormMs, plainMs, ratios, writes;
  std::printf("%d cookies in one answer\nround  storm ms  plain ms  ratio  writes\n", cookies);
  for (int round = 0; round < rounds; ++round) {
    int stormWrites = 0, plainWrites = 0;
    const double p = answer("/plain", plainWrites);
    const double s = answer("/storm", stormWrites);
    stormMs.push_back(s);
    plainMs.push_back(p);
    ratios.push_back(s / p);
    writes.push_back(stormWrites);
    std::printf("%5d  %8.1f  %8.1f  %5.1f  %6d\n", round + 1, s, p, s / p, stormWrites);
  }
  std::printf("median storm %.1f ms (%.1f..%.1f), plain %.1f ms, ratio %.1f (%.1f..%.1f), writes %.0f\n",
              Median(stormMs), *std::min_element(stormMs.begin(), stormMs.end()),
              *std::max_element(stormMs.begin(), stormMs.end()), Median(plainMs), Median(ratios),
              *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()), Median(writes));
  server.stop();
  serving.join();
  std::filesystem::remove_all(folder);
  return 0;
}
