// Hostile pages and large ordinary ones, as the page loader takes them
// through the page parser: each page in a process of its own, started anew
// for every repetition, so that a peak of memory belongs to that page alone.
// Prints wall and CPU time (the parser's counted), the peak resident size of
// the loading process and of its parser, with medians and spread, and each
// page's CPU beside that of the 2,000-post thread measured in the same run.
//
// With --program, the whole headless program against the test forum serving
// each page as the member's profile page instead (whole_program.h).
//
// Usage: bench_hostile_pages [--repetitions N] [--only TEXT]...
//        bench_hostile_pages --program PATH --forum-program PATH [--seconds N] [--only TEXT]...

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/html/page_loader.h"
#include "platform/os/shell.h"
#include "common/spread.h"
#include "process_tree.h"
#include "support/child_processes.h"
#include "support/named_pages.h"
#include "whole_program.h"

extern char** environ;

namespace {

using bench::Spread;
using bench::SpreadOf;

using Clock = std::chrono::steady_clock;

constexpr char kAddress[] = "http://127.0.0.1/home.php?mod=space&do=profile&from=space";
constexpr char kAnchor[] = "2,000 long posts (6.9 MB GBK)";
// The bounds the parser's limits are there to keep: about two CPU-seconds a
// page (the parser is stopped at two, looked at every 20 ms, and the program
// does its own share), and 1.5 GiB resident.
constexpr double kCpuBoundMs = 2200;
constexpr double kResidentBoundMiB = 1536;
// A page's process past this is stuck, not slow: the parser's deadline is 10 s.
constexpr auto kChildGivenUp = std::chrono::seconds(120);

// A page as the child process finds it again: which list, which entry.
struct PageRef {
  std::string name;
  bool hostile = false;
  std::size_t index = 0;
};

std::vector<PageRef> AllPages() {
  std::vector<PageRef> pages;
  const auto hostile = korvane::testing::HostilePages();
  for (std::size_t i = 0; i < hostile.size(); ++i) pages.push_back({hostile[i].name, true, i});
  const auto ordinary = korvane::testing::OrdinaryPagesOnceRefused();
  for (std::size_t i = 0; i < ordinary.size(); ++i) pages.push_back({ordinary[i].name, false, i});
  return pages;
}

bool Wanted(const std::string& name, const std::vector<std::string>& only) {
  if (only.empty() || name == kAnchor) return true;
  return std::any_of(only.begin(), only.end(), [&](const std::string& o) { return name.find(o) != std::string::npos; });
}

// ---- In the child: one page, one load.

// Everything after the page's own making: the pages it was picked from are
// freed and handed back, and the peak counts from here.
void ResetPeakResident() {
  malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  if (!clear.flush()) std::fprintf(stderr, "cannot reset the peak resident size; it includes the page's making\n");
}

// The CPU time of the children, reaped and live, in milliseconds; a live
// parser's to the nanosecond, as /proc's ticks of 10 ms would hide what a
// small page costs.
double ChildrenCpuMs() {
  rusage reaped{};
  getrusage(RUSAGE_CHILDREN, &reaped);
  double ms = (reaped.ru_utime.tv_sec + reaped.ru_stime.tv_sec) * 1e3 +
              (reaped.ru_utime.tv_usec + reaped.ru_stime.tv_usec) / 1e3;
  for (pid_t child : korvane::testing::ChildProcesses()) {
    clockid_t clock{};
    timespec t{};
    if (clock_getcpuclockid(child, &clock) == 0 && clock_gettime(clock, &t) == 0) ms += t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  }
  return ms;
}

double OwnCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int LoadOnePage(const std::string& which) {
  const bool hostile = which.rfind("hostile:", 0) == 0;
  const std::size_t index = std::strtoul(which.c_str() + which.find(':') + 1, nullptr, 10);
  std::string html;
  {
    auto pages = hostile ? korvane::testing::HostilePages() : korvane::testing::OrdinaryPagesOnceRefused();
    if (index >= pages.size()) return 2;
    html = std::move(pages[index].html);
  }
  // The heap as the program sets it at its start.
  korvane::KeepFreedMemoryForReuse();
  ResetPeakResident();

  const std::string headers = std::string("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=") +
                              (hostile ? "utf-8" : "gbk") + "\r\n\r\n";
  const korvane::Fetcher fetch = [&](const korvane::net::Request& request) {
    korvane::net::Response response;
    response.ok = true;
    response.status = request.url == kAddress ? 200 : 404;
    response.effectiveUrl = request.url;
    response.rawHeaders = headers;
    if (request.url == kAddress) response.body.assign(html.begin(), html.end());
    return response;
  };

  // The loader says why a page failed on stderr.
  std::FILE* log = std::tmpfile();
  const int savedStderr = dup(2);
  if (log) dup2(fileno(log), 2);

  const double ownBefore = OwnCpuMs(), childrenBefore = ChildrenCpuMs();
  const Clock::time_point started = Clock::now();
  const korvane::LoadedPage loaded = korvane::LoadPage(kAddress, korvane::LoadLimits{}, fetch, [] { return false; });
  const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  const double parserCpuMs = ChildrenCpuMs() - childrenBefore;
  const double cpuMs = OwnCpuMs() - ownBefore + parserCpuMs;

  // A parser that failed was reaped; one that answered still runs.
  rusage reaped{};
  getrusage(RUSAGE_CHILDREN, &reaped);
  long parserKb = reaped.ru_maxrss;
  for (pid_t parser : korvane::testing::ChildProcesses()) parserKb = std::max(parserKb, bench::StatusKb(parser, "VmHWM"));
  const long ownKb = bench::StatusKb(getpid(), "VmHWM");

  std::string reason;
  if (log) {
    std::fflush(stderr);
    dup2(savedStderr, 2);
    std::rewind(log);
    char line[4096];
    while (reason.empty() && std::fgets(line, sizeof line, log)) {
      const char* failed = std::strstr(line, "failed to load: ");
      if (failed) reason = failed + std::strlen("failed to load: ");
    }
    if (!reason.empty() && reason.back() == '\n') reason.pop_back();
  }
  const bool rendered = loaded.answered && loaded.top && loaded.top->HasRootElement();
  std::printf("%d %.3f %.3f %.3f %ld %ld %s\n", rendered ? 1 : 0, wallMs, cpuMs, parserCpuMs, ownKb, parserKb,
              reason.c_str());
  return 0;
}

// ---- In the benchmark: the children and their figures.

struct Sample {
  bool finished = false;  // the child answered at all
  bool rendered = false;
  double wallMs = 0, cpuMs = 0, parserCpuMs = 0, ownMiB = 0, parserMiB = 0;
  std::string reason;  // why the page failed, or why the child did
};

Sample RunChild(const PageRef& page) {
  Sample sample;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    sample.reason = "no pipe";
    return sample;
  }
  std::string self = "/proc/self/exe", flag = "--page",
              which = (page.hostile ? "hostile:" : "ordinary:") + std::to_string(page.index);
  char* argv[] = {self.data(), flag.data(), which.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    sample.reason = std::string("cannot start: ") + std::strerror(spawned);
    return sample;
  }

  std::string answer;
  const Clock::time_point givenUp = Clock::now() + kChildGivenUp;
  for (;;) {
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, 1, 1000) < 0 && errno != EINTR) break;
    if (Clock::now() > givenUp) {
      kill(pid, SIGKILL);
      sample.reason = "no answer in 120 s";
      break;
    }
    char buffer[4096];
    const ssize_t n = ready.revents ? read(out[0], buffer, sizeof buffer) : -1;
    if (n == 0) break;
    if (n > 0) answer.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);

  int rendered = 0, consumed = 0;
  long ownKb = 0, parserKb = 0;
  if (std::sscanf(answer.c_str(), "%d %lf %lf %lf %ld %ld %n", &rendered, &sample.wallMs, &sample.cpuMs,
                  &sample.parserCpuMs, &ownKb, &parserKb, &consumed) >= 6 &&
      consumed > 0) {
    sample.finished = true;
    sample.rendered = rendered == 1;
    sample.ownMiB = static_cast<double>(ownKb) / 1024;
    sample.parserMiB = static_cast<double>(parserKb) / 1024;
    sample.reason = answer.substr(static_cast<std::size_t>(consumed));
    while (!sample.reason.empty() && sample.reason.back() == '\n') sample.reason.pop_back();
  } else if (sample.reason.empty()) {
    sample.reason = WIFSIGNALED(status) ? "the page's process was ended by signal " + std::to_string(WTERMSIG(status))
                                        : "the page's process ended with code " + std::to_string(WEXITSTATUS(status));
  }
  return sample;
}

template <typename Figure>
Spread SpreadOf(const std::vector<Sample>& samples, Figure figure) {
  std::vector<double> values;
  for (const Sample& s : samples) {
    if (s.finished) values.push_back(figure(s));
  }
  return SpreadOf(values);
}

std::string Shown(const Spread& s) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f [%.0f-%.0f]", s.median, s.low, s.high);
  return text;
}

std::string Outcome(const std::vector<Sample>& samples) {
  const auto rendered = std::count_if(samples.begin(), samples.end(), [](const Sample& s) { return s.rendered; });
  const auto finished = std::count_if(samples.begin(), samples.end(), [](const Sample& s) { return s.finished; });
  if (finished < static_cast<long>(samples.size())) return "died " + std::to_string(samples.size() - finished);
  if (rendered == static_cast<long>(samples.size())) return "rendered";
  if (rendered == 0) return "failed";
  return "rendered " + std::to_string(rendered) + "/" + std::to_string(samples.size());
}

int LoaderFigures(int repetitions, const std::vector<std::string>& only) {
  std::vector<PageRef> pages;
  for (const PageRef& page : AllPages()) {
    if (Wanted(page.name, only)) pages.push_back(page);
  }
  // Round after round over all the pages, so that a busy spell of the
  // machine falls on many pages a little rather than on one.
  std::vector<std::vector<Sample>> samples(pages.size());
  for (int round = 0; round < repetitions; ++round) {
    std::fprintf(stderr, "round %d of %d\n", round + 1, repetitions);
    for (std::size_t i = 0; i < pages.size(); ++i) samples[i].push_back(RunChild(pages[i]));
  }

  double anchorCpu = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].name == kAnchor) anchorCpu = SpreadOf(samples[i], [](const Sample& s) { return s.cpuMs; }).median;
  }
  std::printf("LoadPage through the page parser, each page in a fresh process; medians [lowest-highest] of %d\n"
              "CPU: the loading process and its parser, and the parser alone; x anchor: CPU beside that of\n"
              "\"%s\"\n"
              "MiB: peak resident of the loading process (own), of the parser, and their sum\n\n",
              repetitions, kAnchor);
  std::printf("%-13s %-18s %-18s %-18s %-9s %-14s %-14s %-14s %s\n", "outcome", "wall ms", "CPU ms", "parser CPU ms",
              "x anchor", "own MiB", "parser MiB", "sum MiB", "page");
  double worstCpu = 0, worstSum = 0;
  std::string worstCpuPage, worstSumPage, overCpu, overSum, notRendered;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const auto& s = samples[i];
    const Spread cpu = SpreadOf(s, [](const Sample& x) { return x.cpuMs; });
    const Spread sum = SpreadOf(s, [](const Sample& x) { return x.ownMiB + x.parserMiB; });
    char ratio[32] = "-";
    if (anchorCpu > 0) std::snprintf(ratio, sizeof ratio, "%.2f", cpu.median / anchorCpu);
    std::printf("%-13s %-18s %-18s %-18s %-9s %-14s %-14s %-14s %s\n", Outcome(s).c_str(),
                Shown(SpreadOf(s, [](const Sample& x) { return x.wallMs; })).c_str(), Shown(cpu).c_str(),
                Shown(SpreadOf(s, [](const Sample& x) { return x.parserCpuMs; })).c_str(), ratio,
                Shown(SpreadOf(s, [](const Sample& x) { return x.ownMiB; })).c_str(),
                Shown(SpreadOf(s, [](const Sample& x) { return x.parserMiB; })).c_str(), Shown(sum).c_str(),
                pages[i].name.c_str());
    // The bounds hold for every repetition, not for the median.
    if (cpu.high > worstCpu) worstCpu = cpu.high, worstCpuPage = pages[i].name;
    if (sum.high > worstSum) worstSum = sum.high, worstSumPage = pages[i].name;
    if (cpu.high > kCpuBoundMs) overCpu += "\n    " + pages[i].name + " (" + Shown(cpu) + " ms)";
    if (sum.high > kResidentBoundMiB) overSum += "\n    " + pages[i].name + " (" + Shown(sum) + " MiB)";
    if (!pages[i].hostile && Outcome(s) != "rendered") notRendered += "\n    " + pages[i].name;
  }

  std::printf("\nwhy pages failed (the loader's words; the first repetition that failed):\n");
  bool anyFailed = false;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    for (const Sample& s : samples[i]) {
      if (s.rendered) continue;
      std::printf("  %s: %s\n", pages[i].name.c_str(), s.reason.empty() ? "(no word)" : s.reason.c_str());
      anyFailed = true;
      break;
    }
  }
  if (!anyFailed) std::printf("  none failed\n");
  std::printf("\nbounds, on the highest of the repetitions:\n");
  std::printf("  CPU per page <= about %.0f s: %s (highest %.2f s, %s)%s\n", kCpuBoundMs / 1000,
              overCpu.empty() ? "yes" : "NO", worstCpu / 1000, worstCpuPage.c_str(), overCpu.c_str());
  std::printf("  resident, own + parser, <= %.1f GiB: %s (highest %.0f MiB, %s)%s\n", kResidentBoundMiB / 1024,
              overSum.empty() ? "yes" : "NO", worstSum, worstSumPage.c_str(), overSum.c_str());
  std::printf("  ordinary pages rendered: %s%s\n", notRendered.empty() ? "yes" : "NO", notRendered.c_str());
  return overCpu.empty() && overSum.empty() && notRendered.empty() ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_hostile_pages [--repetitions N] [--only TEXT]...\n"
               "       bench_hostile_pages --program PATH --forum-program PATH [--seconds N] [--only TEXT]...\n"
               "  --only     only the pages whose name holds TEXT (and the anchor)\n"
               "  --program  the whole headless program, each page served as the profile page\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 3;
  bench::WholeProgramOptions whole;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--page") return LoadOnePage(value);
    if (arg == "--repetitions") repetitions = std::max(1, std::atoi(value.c_str()));
    else if (arg == "--only") only.push_back(value);
    else if (arg == "--program") whole.program = value;
    else if (arg == "--forum-program") whole.forumProgram = value;
    else if (arg == "--seconds") whole.seconds = std::max(1, std::atoi(value.c_str()));
    else return Usage();
  }
  if (whole.program.empty() != whole.forumProgram.empty()) return Usage();
  if (!whole.program.empty()) {
    whole.only = only;
    return bench::WholeProgram(whole);
  }
  return LoaderFigures(repetitions, only);
}
