#include "whole_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "common/home_spawn.h"
#include "process_tree.h"
#include "support/named_pages.h"

extern char** environ;

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr char kProfilePrefix[] = "/home.php?mod=space&do=profile";
constexpr milliseconds kSampleEvery{100};
constexpr milliseconds kExitGivenUp{30000};
// A page parser ends as soon as it sees its program gone; what is still
// there after this was left behind.
constexpr milliseconds kLeftoverGrace{500};

struct Page {
  std::string name;
  std::optional<std::string> html;  // none: the forum's own profile page
};

std::vector<Page> Pages(const std::vector<std::string>& only) {
  std::vector<Page> pages = {{"the forum's own profile page (anchor)", std::nullopt}};
  auto wanted = [&](const std::string& name) {
    return only.empty() || std::any_of(only.begin(), only.end(),
                                       [&](const std::string& o) { return name.find(o) != std::string::npos; });
  };
  for (auto& page : korvane::testing::HostilePages()) {
    if (wanted(page.name)) pages.push_back({page.name, std::move(page.html)});
  }
  for (auto& page : korvane::testing::OrdinaryPagesOnceRefused()) {
    // The 2,000-post thread stands for both large threads: every run here
    // takes its full time.
    if (std::string(page.name).rfind("500 long posts", 0) == 0) continue;
    if (wanted(page.name)) pages.push_back({page.name, std::move(page.html)});
  }
  return pages;
}

// The port the forum wrote, once it has; 0 when it ended or took too long.
int WaitForPort(pid_t forum, const std::string& portFile) {
  for (int i = 0; i < 500; ++i) {
    int port = 0;
    if (std::ifstream(portFile) >> port && port > 0) return port;
    if (waitpid(forum, nullptr, WNOHANG) == forum) return 0;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return 0;
}

constexpr char kForumSheet[] = "/data/cache/style_1_common.css";

struct Run {
  std::string trouble;  // why the run could not be made
  bool up = false;      // still running when the time was up
  double cpuSeconds = 0;
  double peakMiB = 0;
  double termMs = 0;
  bool killed = false;  // SIGTERM did not end it
  int exitStatus = 0;
  int processesSeen = 0;  // under the program, over the run
  int leftovers = 0;
  int failures = 0;       // failed-to-load lines for the profile page
  std::string reason;     // the first one's
  bool sheetAskedFor = false;  // the forum's stylesheet, which its own pages and the large ones link
};

// What the program is still running under it once it has gone: processes
// seen under it, alive with the same start, and orphans handed to us (we
// are their subreaper) that are not zombies. Those are killed; every child
// of ours but the forum is reaped.
int CountAndEndLeftovers(const std::map<pid_t, unsigned long long>& seen, pid_t forum) {
  std::this_thread::sleep_for(kLeftoverGrace);
  std::set<pid_t> candidates;
  for (const auto& [pid, start] : seen) candidates.insert(pid);
  for (pid_t child : ChildrenOf(getpid())) candidates.insert(child);
  candidates.erase(forum);
  int leftovers = 0;
  for (pid_t pid : candidates) {
    ProcessTimes times;
    if (!ReadTimes(pid, times) || times.state == 'Z') continue;
    const auto it = seen.find(pid);
    if (it != seen.end() && it->second != times.startTicks) continue;  // the pid went to another process
    ++leftovers;
    kill(pid, SIGKILL);
  }
  for (pid_t child : ChildrenOf(getpid())) {
    if (child == forum || waitpid(child, nullptr, WNOHANG) != 0) continue;
    kill(child, SIGKILL);  // orphaned by a leftover just killed
    waitpid(child, nullptr, 0);
  }
  return leftovers;
}

void ReadFailures(const std::string& errorFile, Run& run) {
  std::ifstream log(errorFile);
  for (std::string line; std::getline(log, line);) {
    const std::size_t failed = line.find(" failed to load: ");
    if (failed == std::string::npos || line.find(kProfilePrefix) == std::string::npos) continue;
    if (run.failures++ == 0) run.reason = line.substr(failed + std::strlen(" failed to load: "));
  }
}

Run RunOnce(const WholeProgramOptions& options, const Page& page) {
  Run run;
  char pattern[] = "/tmp/korvane-hostile-XXXXXX";
  if (!mkdtemp(pattern)) {
    run.trouble = "no temporary folder";
    return run;
  }
  const std::string dir = pattern;
  const std::string home = dir + "/home", pageFile = dir + "/page.html", portFile = dir + "/port";
  std::filesystem::create_directories(home);
  std::vector<std::string> forumArgs = {options.forumProgram, "--port-file", portFile, "--log", dir + "/requests"};
  if (page.html) {
    std::ofstream(pageFile, std::ios::binary) << *page.html;
    forumArgs.insert(forumArgs.end(), {"--serve", std::string(kProfilePrefix) + "=" + pageFile});
  }
  const pid_t forum = bench::SpawnInHome(forumArgs, home);
  const int port = forum > 0 ? WaitForPort(forum, portFile) : 0;
  const pid_t program =
      port > 0 ? bench::SpawnInHome({options.program, "--headless", "--forum", "http://127.0.0.1:" + std::to_string(port)},
                                    home, dir + "/stderr")
               : -1;
  if (program < 0) run.trouble = port > 0 ? "the program did not start" : "the test forum did not start";

  std::map<pid_t, unsigned long long> seen;  // every process under the program, with its start
  auto lookUnder = [&](double* cpuSeconds) {
    long kb = StatusKb(program, "VmRSS");
    for (pid_t pid : DescendantsOf(program)) {
      ProcessTimes times;
      if (!ReadTimes(pid, times)) continue;
      seen.emplace(pid, times.startTicks);
      kb += StatusKb(pid, "VmRSS");
      // A live one's own reaped children count with it: they are in no one
      // else's figure.
      if (cpuSeconds) *cpuSeconds += times.ownSeconds + times.reapedSeconds;
    }
    return kb;
  };

  if (program > 0) {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(options.seconds);
    int status = 0;
    rusage usage{};
    bool ended = false;
    for (Clock::time_point next = Clock::now(); Clock::now() < end;) {
      if (wait4(program, &status, WNOHANG, &usage) == program) {
        ended = true;
        break;
      }
      run.peakMiB = std::max(run.peakMiB, static_cast<double>(lookUnder(nullptr)) / 1024);
      next += kSampleEvery;
      std::this_thread::sleep_until(next);
    }
    run.up = !ended;
    if (ended) {
      // Gone before its time: what the kernel counted for it and the
      // children it waited for.
      run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    } else {
      ProcessTimes times;
      ReadTimes(program, times);
      run.cpuSeconds = times.ownSeconds + times.reapedSeconds;
      lookUnder(&run.cpuSeconds);
      const Clock::time_point term = Clock::now();
      kill(program, SIGTERM);
      while (waitpid(program, &status, WNOHANG) == 0) {
        if (Clock::now() - term > kExitGivenUp) {
          kill(program, SIGKILL);
          waitpid(program, &status, 0);
          run.killed = true;
          break;
        }
        std::this_thread::sleep_for(milliseconds(1));
      }
      run.termMs = std::chrono::duration<double, std::milli>(Clock::now() - term).count();
    }
    run.exitStatus = status;
    run.processesSeen = static_cast<int>(seen.size());
    run.leftovers = CountAndEndLeftovers(seen, forum);
    ReadFailures(dir + "/stderr", run);
    std::ifstream requests(dir + "/requests");
    for (std::string target; std::getline(requests, target);) {
      run.sheetAskedFor = run.sheetAskedFor || target.rfind(kForumSheet, 0) == 0;
    }
  }
  if (forum > 0) {
    kill(forum, SIGTERM);
    waitpid(forum, nullptr, 0);
  }
  std::filesystem::remove_all(dir);
  return run;
}

std::string ExitShown(const Run& run) {
  if (!run.up) return "-";
  if (run.killed) return "KILL";
  if (WIFSIGNALED(run.exitStatus)) return "sig " + std::to_string(WTERMSIG(run.exitStatus));
  return std::to_string(WEXITSTATUS(run.exitStatus));
}

}  // namespace

int WholeProgram(const WholeProgramOptions& options) {
  // Orphans of the program come to us instead of to init: a process it
  // leaves behind is seen even when it started between two samples.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const std::vector<Page> pages = Pages(options.only);
  std::printf("%s --headless against the test forum serving each page as the profile page;\n"
              "%d s each, sampled every %lld ms: CPU and resident size of the program and every process under it.\n"
              "x anchor: beside the run on the forum's own profile page. procs: processes seen under the program;\n"
              "left: those still there %lld ms after it exited.\n\n",
              options.program.c_str(), options.seconds, static_cast<long long>(kSampleEvery.count()),
              static_cast<long long>(kLeftoverGrace.count()));
  const std::string upHeader = "up " + std::to_string(options.seconds) + " s";
  std::printf("%-8s %-7s %-8s %-9s %-8s %-14s %-5s %-6s %-5s %s\n", upHeader.c_str(), "CPU s", "x anchor",
              "peak MiB", "x anchor", "SIGTERM->exit", "exit", "procs", "left", "page");
  std::fflush(stdout);

  Run anchor;
  std::vector<Run> runs;
  bool allWell = true;
  for (const Page& page : pages) {
    const Run run = RunOnce(options, page);
    if (!page.html) anchor = run;
    runs.push_back(run);
    if (!run.trouble.empty()) {
      std::printf("%-80s %s\n", run.trouble.c_str(), page.name.c_str());
      allWell = false;
      continue;
    }
    char cpuRatio[16] = "-", residentRatio[16] = "-", term[24] = "-";
    if (anchor.cpuSeconds > 0) std::snprintf(cpuRatio, sizeof cpuRatio, "%.2f", run.cpuSeconds / anchor.cpuSeconds);
    if (anchor.peakMiB > 0) std::snprintf(residentRatio, sizeof residentRatio, "%.2f", run.peakMiB / anchor.peakMiB);
    if (run.up) std::snprintf(term, sizeof term, run.killed ? ">%.0f ms" : "%.0f ms", run.termMs);
    std::printf("%-8s %-7.2f %-8s %-9.0f %-8s %-14s %-5s %-6d %-5d %s\n", run.up ? "yes" : "NO", run.cpuSeconds,
                cpuRatio, run.peakMiB, residentRatio, term, ExitShown(run).c_str(), run.processesSeen, run.leftovers,
                page.name.c_str());
    std::fflush(stdout);
    allWell = allWell && run.up && !run.killed && ExitShown(run) == "0" && run.leftovers == 0;
  }

  // Stylesheets are fetched while a page is styled, after its parse: the
  // forum's own, asked for, shows a page that links it parsed.
  std::printf("\nthe profile page, as the program's log and the forum's tell it:\n");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Run& run = runs[i];
    if (!run.trouble.empty()) continue;
    if (run.failures == 0) {
      std::printf("  rendered, %s: %s\n", run.sheetAskedFor ? "its stylesheet fetched" : "no stylesheet asked for",
                  pages[i].name.c_str());
    } else {
      std::printf("  failed to load %d time%s: %s: %s\n", run.failures, run.failures == 1 ? "" : "s",
                  pages[i].name.c_str(), run.reason.c_str());
    }
  }
  std::printf("\n%s\n", allWell ? "every run: up to its end, exit 0 on SIGTERM, nothing left behind"
                                 : "some run was not up to its end, did not exit 0 on SIGTERM, or left a process");
  return allWell ? 0 : 1;
}

}  // namespace bench
