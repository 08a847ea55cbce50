// The headless program from its spawn to its exit, asked to end (SIGTERM) as
// soon as it blocks its end signals: the start-up, then the close road with
// its flush of the settings. Once with a settings file of many megabytes,
// once with a small one holding the same settings, in turns, so that a busy
// machine weighs on both alike. Prints each pair, their ratio, and medians
// with their spread.
//
// Usage: bench_settings_start [--megabytes N] [--line-bytes N] [--runs N]
//                             [--program PATH]

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/home_spawn.h"
#include "common/spread.h"

namespace {

using bench::Spread;
using bench::SpreadOf;

using Clock = std::chrono::steady_clock;

struct Options {
  double megabytes = 60;
  std::size_t lineBytes = 8;  // each filler entry with its CR LF
  int runs = 5;
  std::string program = KORVANE_PROGRAM;
};

// The settings a member's start reads, as the program writes them (the
// literal is GBK in the binary).
const std::string kSettings = "[qorvixKorvane]\r\n被限制间隔分钟=60\r\n发表次=10\r\n体息分=8\r\n刷新=15\r\n";

// A home whose documents folder holds the settings, and `filler` bytes of
// further entries of the same section after them, `lineBytes` each: every key
// the start looks for and does not find there is sought through all of them.
std::string MakeHome(std::size_t filler, std::size_t lineBytes) {
  char pattern[] = "/tmp/korvane-settings-XXXXXX";
  const std::string home = mkdtemp(pattern);
  std::filesystem::create_directories(home + "/Documents");
  std::ofstream out(home + "/Documents/qorvixKorvane.ini", std::ios::binary);
  out << kSettings;
  std::string line = "x=" + std::string(std::max<std::size_t>(lineBytes, 4) - 4, 'v') + "\r\n";
  std::string block;
  while (block.size() < (1u << 20)) block += line;
  for (std::size_t written = 0; written < filler; written += block.size()) out << block;
  return home;
}

// Whether the process blocks SIGTERM, as the program does before its threads start.
bool BlocksTerm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigBlk:", 0) != 0) continue;
    const unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
    return (mask >> (SIGTERM - 1)) & 1;
  }
  return false;
}

// Milliseconds from the spawn to the exit; nothing when it failed.
std::optional<double> RunOnce(const Options& options, const std::string& home) {
  const Clock::time_point started = Clock::now();
  const pid_t pid =
      bench::SpawnInHome({options.program, "--headless", "--forum", "http://127.0.0.1:9"}, home);
  if (pid < 0) return std::nullopt;
  int status = 0;
  while (!BlocksTerm(pid)) {
    if (waitpid(pid, &status, WNOHANG) == pid) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the program ended with status %d\n", status);
    return std::nullopt;
  }
  return ms;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--megabytes") options.megabytes = std::atof(argv[i + 1]);
    else if (arg == "--line-bytes") options.lineBytes = std::strtoul(argv[i + 1], nullptr, 10);
    else if (arg == "--runs") options.runs = std::max(1, std::atoi(argv[i + 1]));
    else if (arg == "--program") options.program = argv[i + 1];
    else return false;
  }
  return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: bench_settings_start [--megabytes N] [--line-bytes N] [--runs N] [--program PATH]\n");
    return 2;
  }
  const std::string small = MakeHome(0, options.lineBytes);
  const std::string large =
      MakeHome(static_cast<std::size_t>(options.megabytes * 1024 * 1024), options.lineBytes);
  const std::string largeFile = large + "/Documents/qorvixKorvane.ini";
  const std::string largeBytes = [&] {
    std::ifstream in(largeFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();

  std::printf("%s, settings of %.0f MB (entries of %zu bytes) against a small file\n"
              "run  large ms  small ms  ratio\n",
              options.program.c_str(), options.megabytes, options.lineBytes);
  std::vector<double> largeMs, smallMs, ratios;
  for (int run = 0; run < options.runs; ++run) {
    // The large file as it was: a program that rewrote it must not meet its
    // own rewrite in the next run.
    std::ofstream(largeFile, std::ios::binary | std::ios::trunc) << largeBytes;
    // On disk before the clock runs: else the program's first sync of a file
    // of its own waits for these megabytes. And a file stamped a moment ago is
    // read again at each use (its stamp may not show a change that follows):
    // a member's file is older than that.
    sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto l = RunOnce(options, large);
    const auto s = RunOnce(options, small);
    if (!l || !s) return 1;
    largeMs.push_back(*l);
    smallMs.push_back(*s);
    ratios.push_back(*l / *s);
    std::printf("%3d  %8.1f  %8.1f  %5.1f\n", run + 1, *l, *s, *l / *s);
    std::fflush(stdout);
  }
  const Spread l = SpreadOf(largeMs), s = SpreadOf(smallMs), r = SpreadOf(ratios);
  std::printf("median large %.1f ms (%.1f..%.1f), small %.1f ms (%.1f..%.1f), ratio %.1f (%.1f..%.1f)\n",
              l.median, l.low, l.high, s.median, s.low, s.high, r.median, r.low, r.high);
  std::filesystem::remove_all(small);
  std::filesystem::remove_all(large);
  return 0;
}
