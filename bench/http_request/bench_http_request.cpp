// HttpRequest round trips on loopback against bare libcurl on a fresh handle
// fetching the same answer into memory: what the worker thread, the
// hand-over, the message-handling wait and the shared cookie store cost on
// top of the transfer itself, in wall time and in CPU time.
//
// Usage: bench_http_request [rounds] [requests per block]
//        taskset -c 3 bench_http_request     (everything on one CPU)
//
// The server runs in a process of its own, so that the CPU time of this
// process is the client's alone. Each round times a block of bare requests
// and a block of HttpRequest calls, in turns (the order swaps every round),
// and lets the side that ran last settle first: no thread of one side is
// still awake while the other is timed. A block's CPU time runs on through
// that settling, so that whatever a side keeps doing after its last request
// returns is charged to it. Figures: per round, the median wall time of a
// request and the CPU time per request; then, over the rounds, medians with
// [lowest-highest].

#include <curl/curl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_loop.h"
#include "platform/net/cookie_store.h"
#include "platform/runtime/runtime.h"
#include "web/http_request.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Row {
  const char* name;
  const char* path;
  std::size_t size;
  bool setsCookie;
};

constexpr Row kRows[] = {
    {"1 KiB page", "/1k", 1024, false},
    {"16 KiB page", "/16k", 16 * 1024, false},
    {"16 KiB, sets a cookie", "/cookie", 16 * 1024, true},
    {"1 MiB answer", "/1m", 1024 * 1024, false},
};

// A side's last threads go back to sleep well within this.
constexpr std::chrono::milliseconds kSettle{20};

// Serves every row's answer from a child process; returns its port.
int StartServer(pid_t* child) {
  int ports[2];
  if (pipe(ports) != 0) return 0;
  *child = fork();
  if (*child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(ports[0]);
    httplib::Server server;
    long served = 0;
    for (const Row& row : kRows) {
      const std::string page(row.size, 'x');
      const bool cookie = row.setsCookie;
      server.Get(row.path, [page, cookie, &served](const httplib::Request&, httplib::Response& response) {
        if (cookie) {
          response.set_header("Set-Cookie", "seen=" + std::to_string(++served) +
                                                "; expires=Fri, 01 Jan 2100 00:00:00 GMT; path=/");
        }
        response.set_content(page, "text/html");
      });
    }
    const int port = server.bind_to_any_port("127.0.0.1");
    if (write(ports[1], &port, sizeof port) != sizeof port) _exit(1);
    close(ports[1]);
    server.listen_after_bind();
    _exit(0);
  }
  close(ports[1]);
  int port = 0;
  if (read(ports[0], &port, sizeof port) != sizeof port) port = 0;
  close(ports[0]);
  return port;
}

std::size_t Keep(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<std::vector<unsigned char>*>(user);
  body.insert(body.end(), data, data + size * count);
  return size * count;
}

// One request through libcurl alone, on a fresh handle as HttpRequest opens
// one, the answer kept in memory as HttpRequest returns it.
std::size_t BareRequest(const std::string& url) {
  std::vector<unsigned char> body;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Keep);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return body.size();
}

std::size_t ProgramRequest(const std::string& url) {
  return korvane::HttpRequest(url, korvane::HttpRequestOptions{.timeoutSeconds = 7}).size();
}

// What HttpRequest needs around it: a loop on the real clock as the current
// runtime, and a cookie file of its own in the temporary folder (not the
// user's data folder), which the cookie row's answers are saved to.
class ProgramSide {
 public:
  ProgramSide()
      : file_(std::filesystem::temp_directory_path() / ("korvane-bench-cookies-" + std::to_string(getpid()))),
        loop_(korvane::HeadlessLoop::Clock::Real),
        runtime_(loop_) {
    korvane::net::SharedCookies().UseFile(file_.string());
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

double ProcessCpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Block {
  double wallUs = 0;  // median of the requests
  double cpuUs = 0;   // per request, settling included
  bool complete = true;
};

Block TimeBlock(const std::function<std::size_t()>& request, std::size_t size, int requests,
                const std::function<void()>& afterwards) {
  std::this_thread::sleep_for(kSettle);  // the other side goes back to sleep
  Block block;
  std::vector<double> walls;
  const double cpuStart = ProcessCpuMicroseconds();
  for (int i = 0; i < requests; ++i) {
    const auto start = Clock::now();
    block.complete = request() == size && block.complete;
    walls.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  afterwards();
  std::this_thread::sleep_for(kSettle);  // what this side still does on its own counts
  block.cpuUs = (ProcessCpuMicroseconds() - cpuStart) / requests;
  block.wallUs = Median(walls);
  return block;
}

struct Figures {
  std::vector<double> bareWall, programWall, wallRatio, bareCpu, programCpu, cpuRatio;
};

void PrintSpread(const char* label, const std::vector<double>& values, const char* unit) {
  std::printf("  %-22s %9.2f%s [%.2f-%.2f]\n", label, Median(values), unit,
              *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const int requests = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
  // Before any thread exists: the child of a fork has only the forking one.
  pid_t server = 0;
  const int port = StartServer(&server);
  if (port <= 0) {
    std::fprintf(stderr, "the loopback server did not start\n");
    return 1;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  int status = 0;
  {
    ProgramSide side;
    cpu_set_t cpus;
    const int cpuCount = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    std::printf("%d rounds of %d requests a side; the process may run on %d CPU(s)\n", rounds, requests,
                cpuCount);
    for (const Row& row : kRows) {
      const std::string url = "http://127.0.0.1:" + std::to_string(port) + row.path;
      const auto bare = [&url] { return BareRequest(url); };
      const auto program = [&url] { return ProgramRequest(url); };
      const auto flushCookies = [] { korvane::net::SharedCookies().Flush(); };
      // Warm: libcurl opened, the program's threads started, the page cached.
      TimeBlock(bare, row.size, 3, [] {});
      TimeBlock(program, row.size, 3, flushCookies);
      Figures f;
      for (int round = 0; round < rounds; ++round) {
        Block b, p;
        if (round % 2 == 0) {
          b = TimeBlock(bare, row.size, requests, [] {});
          p = TimeBlock(program, row.size, requests, flushCookies);
        } else {
          p = TimeBlock(program, row.size, requests, flushCookies);
          b = TimeBlock(bare, row.size, requests, [] {});
        }
        if (!b.complete || !p.complete) {
          std::fprintf(stderr, "%s: a request came back short\n", row.name);
          status = 1;
        }
        f.bareWall.push_back(b.wallUs);
        f.programWall.push_back(p.wallUs);
        f.wallRatio.push_back(p.wallUs / b.wallUs);
        f.bareCpu.push_back(b.cpuUs);
        f.programCpu.push_back(p.cpuUs);
        f.cpuRatio.push_back(p.cpuUs / b.cpuUs);
      }
      std::printf("%s\n", row.name);
      PrintSpread("wall, bare libcurl", f.bareWall, " us");
      PrintSpread("wall, HttpRequest", f.programWall, " us");
      PrintSpread("wall ratio", f.wallRatio, "x ");
      PrintSpread("CPU, bare libcurl", f.bareCpu, " us");
      PrintSpread("CPU, HttpRequest", f.programCpu, " us");
      PrintSpread("CPU ratio", f.cpuRatio, "x ");
    }
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  return status;
}
