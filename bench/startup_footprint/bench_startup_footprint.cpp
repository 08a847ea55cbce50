// Start to the first window mapped, then the idle footprint, of the desktop
// program beside a bare Qt Widgets window (and the same window with the web
// engine linked but unused), the programs taking turns in one run so that a
// busy machine weighs on each alike. The program runs logged in to the
// loopback forum, as a returning member's would, with its login window shut.
// The clock runs from just before the spawn to the first ordinary top-level
// window mapped. Usage: xvfb-run -a bench_startup_footprint [--runs N]
// [--settle S] [--idle S] [--program PATH]...

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/home_spawn.h"
#include "common/spread.h"
#include "map_watcher.h"
#include "platform/net/cookie_store.h"
#include "process_sample.h"
#include "test_forum.h"

namespace {

using bench::Spread;
using bench::SpreadOf;

using Clock = std::chrono::steady_clock;

// One program under test, with its display name and the path it is spawned from.
struct Subject {
  std::string name;
  std::string path;
  // It also gets --forum with the loopback address.
  bool isProgram = false;  // gets a home of its own logged in to the forum
};

// The figures from one successful run.
struct Sample {
  double mapMs = 0;
  bench::Footprint footprint;
  double cpuPercent = 0;
};

// settleS is the wait between the first map and measuring. idleS is the window over which idle CPU
// is averaged.
struct Options {
  int runs = 5;
  double settleS = 3;
  double idleS = 10;
  std::vector<std::string> programs;
};

// A home whose cookie file holds the member's login, as after an earlier run.
std::string LoggedInHome(const korvane::testing::TestForum& forum) {
  // mkdtemp fills in the X's in place, so each call yields a new directory.
  char pattern[] = "/tmp/korvane-bench-XXXXXX";
  const std::string home = mkdtemp(pattern);
  std::filesystem::create_directories(home + "/Documents");
  std::filesystem::create_directories(home + "/.local/share/korvane");
  korvane::net::CookieStore cookies;
  cookies.UseFile(home + "/.local/share/korvane/cookies");
  // An expiry thirty days ahead keeps the cookie live for the whole run.
  const std::int64_t inAMonth = std::time(nullptr) + 30 * 86400;
  cookies.Add({forum.MemberCookieName(), forum.MemberCookieValue(), "127.0.0.1", "/", inAMonth, false, true});
  // The file is written before the spawn, so the program finds the login at start.
  cookies.Save();
  return home;
}

std::optional<Sample> RunOnce(const Subject& subject, const Options& options, bench::MapWatcher& watcher,
                              const korvane::testing::TestForum& forum) {
  const std::string home = LoggedInHome(forum);
  std::vector<std::string> args = {subject.path};
  if (subject.isProgram) {
    args.push_back("--forum");
    args.push_back(forum.BaseAddress());
  }
  // Drain is called before the clock starts and before the spawn, so an earlier run's leftover
  // events are not counted for this one.
  watcher.Drain();
  const Clock::time_point started = Clock::now();
  const pid_t pid = bench::SpawnInHome(args, home);
  if (pid < 0) return std::nullopt;
  int status = 0;
  bool exited = false;
  // The exited flag ensures the child is reaped only once. After that, waitpid is never called on
  // a pid that may have been reused.
  auto alive = [&] {
    if (!exited && waitpid(pid, &status, WNOHANG) == pid) exited = true;
    return !exited;
  };

  std::optional<Sample> sample;
  // WaitForMap gets alive, so a process that dies early need not be waited out for the full 30 s.
  if (watcher.WaitForMap(std::chrono::seconds(30), alive)) {
    Sample s;
    s.mapMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    std::this_thread::sleep_for(std::chrono::duration<double>(options.settleS));
    const double cpuBefore = bench::CpuSeconds(pid);
    const Clock::time_point idleFrom = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(options.idleS));
    const double cpuAfter = bench::CpuSeconds(pid);
    // The wall time is measured, not taken as idleS, because the sleep can overshoot.
    const double wall = std::chrono::duration<double>(Clock::now() - idleFrom).count();
    if (alive() && bench::ReadFootprint(pid, s.footprint) && cpuBefore >= 0 && cpuAfter >= 0) {
      // For example, 0.05 s of CPU over a 10 s window gives 0.5%.
      s.cpuPercent = 100.0 * (cpuAfter - cpuBefore) / wall;
      sample = s;
    }
  }
  if (!sample) std::fprintf(stderr, "%s: no window mapped, or it ended early\n", subject.name.c_str());

  // Shutdown sends SIGTERM, polls up to 300 times at 10 ms each (about 3 s), then sends SIGKILL
  // and reaps the child if it has not yet been reaped.
  if (alive()) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 300 && alive(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (alive()) kill(pid, SIGKILL);
    if (!exited) waitpid(pid, &status, 0);
  }
  std::filesystem::remove_all(home);
  return sample;
}

// Gathers one field from each sample, then takes the median, lowest and highest of those values.
template <typename F>
Spread Of(const std::vector<Sample>& samples, F field) {
  std::vector<double> values;
  for (const Sample& s : samples) values.push_back(field(s));
  return SpreadOf(values);
}

void PrintRow(const std::string& name, const std::vector<Sample>& samples) {
  auto cell = [](const Spread& s, const char* format) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, s.median, s.low, s.high);
    return std::string(buffer);
  };
  const Spread map = Of(samples, [](const Sample& s) { return s.mapMs; });
  const Spread rss = Of(samples, [](const Sample& s) { return s.footprint.rssKb / 1024.0; });
  const Spread pss = Of(samples, [](const Sample& s) { return s.footprint.pssKb / 1024.0; });
  const Spread cpu = Of(samples, [](const Sample& s) { return s.cpuPercent; });
  const Spread libs = Of(samples, [](const Sample& s) { return double(s.footprint.libraries); });
  const Spread threads = Of(samples, [](const Sample& s) { return double(s.footprint.threads); });
  // The column shows "mapped" when any single sample reported the web engine in its footprint.
  const bool webEngine = std::any_of(samples.begin(), samples.end(), [](const Sample& s) { return s.footprint.webEngine; });
  std::printf("%-24s %-20s %-20s %-20s %-18s %4.0f %4.0f  %s\n", name.c_str(),
              cell(map, "%6.0f [%.0f-%.0f]").c_str(), cell(rss, "%5.1f [%.1f-%.1f]").c_str(),
              cell(pss, "%5.1f [%.1f-%.1f]").c_str(), cell(cpu, "%.2f [%.2f-%.2f]").c_str(), libs.median,
              threads.median, webEngine ? "mapped" : "no");
}

// Every flag takes a value, so a flag at the end with no value is rejected. --program may be
// repeated, once per program.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--runs") options.runs = std::max(1, std::atoi(value));
    else if (arg == "--settle") options.settleS = std::atof(value);
    else if (arg == "--idle") options.idleS = std::atof(value);
    else if (arg == "--program") options.programs.push_back(value);
    else return false;
  }
  // With no --program given, the built-in program is measured alone.
  if (options.programs.empty()) options.programs.push_back(KORVANE_PROGRAM);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: bench_startup_footprint [--runs N] [--settle S] [--idle S] [--program PATH]...\n");
    return 2;
  }
  bench::MapWatcher watcher;
  // Without a display no window can map, so no figure could be taken.
  if (!watcher.Ok()) {
    std::fprintf(stderr, "no X display: run under xvfb-run -a\n");
    return 1;
  }
  // One forum serves every run and every subject.
  korvane::testing::TestForum forum;

  // The plain bare window stays at index 0, which is the anchor for the paired ratios below.
  std::vector<Subject> subjects = {{"bare Qt window", BARE_WINDOW, false},
                                   {"bare + web engine linked", BARE_WINDOW_WEBENGINE, false}};
  for (std::size_t i = 0; i < options.programs.size(); ++i) {
    subjects.push_back({options.programs.size() == 1 ? "korvane" : "korvane #" + std::to_string(i + 1),
                        options.programs[i], true});
  }
  std::vector<std::vector<Sample>> samples(subjects.size());
  // Each round runs every subject once, in order. A failed run adds no sample for that subject.
  for (int run = 0; run < options.runs; ++run) {
    for (std::size_t i = 0; i < subjects.size(); ++i) {
      if (auto s = RunOnce(subjects[i], options, watcher, forum)) samples[i].push_back(*s);
    }
  }

  std::printf("%d runs each, %.0f s settle, %.0f s idle; median [min-max]\n", options.runs, options.settleS,
              options.idleS);
  std::printf("%-24s %-20s %-20s %-20s %-18s %4s %4s  %s\n", "", "to first map, ms", "RSS, MiB", "PSS, MiB",
              "CPU idle, %", "libs", "thr", "web engine");
  for (std::size_t i = 0; i < subjects.size(); ++i) PrintRow(subjects[i].name, samples[i]);

  // Runs take turns, so run i of each program saw the same moment of a busy
  // machine: the median of the paired ratios is the steadier figure.
  for (std::size_t i = 2; i < subjects.size(); ++i) {
    // Taking the smaller count keeps the index within both vectors.
    const std::size_t pairs = std::min(samples[i].size(), samples[0].size());
    if (pairs == 0) continue;
    std::vector<double> start, rss;
    for (std::size_t r = 0; r < pairs; ++r) {
      // For example, 900 ms against the bare window's 300 ms in the same round gives 3.00x.
      start.push_back(samples[i][r].mapMs / samples[0][r].mapMs);
      rss.push_back(double(samples[i][r].footprint.rssKb) / double(samples[0][r].footprint.rssKb));
    }
    const Spread s = SpreadOf(start), m = SpreadOf(rss);
    std::printf("%s / bare window, run by run: start %.2fx [%.2f-%.2f] (target at most 2x), RSS %.2fx [%.2f-%.2f]\n",
                subjects[i].name.c_str(), s.median, s.low, s.high, m.median, m.low, m.high);
  }
  // The exit status is 0 even when some subject produced no samples.
  return 0;
}
