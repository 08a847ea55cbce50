// The scripted run on the Qt view against the loopback forum: the start until
// the main window shows, the logged-in profile, ten guide-list pages, and two
// openings of the login window (the first starts the web engine, the second
// does not), each opening and closing measured apart. Each run is a process of
// its own, since the engine starts once per process. The longest UI-thread gap
// per step beside the 16 ms a frame may take, medians and the spread; and how
// long each opening took to show its page. Usage: xvfb-run -a bench_ui_stalls_qt [--runs N]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "qt_scripted_run.h"
#include "step_table.h"

extern char** environ;

namespace korvane::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRunLimit = std::chrono::seconds(120);

struct Options {
  int runs = 5;
  int replyLines = 0;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const int value = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--runs") == 0) {
      options.runs = std::max(1, value);
    } else if (std::strcmp(argv[i], "--reply-lines") == 0) {
      options.replyLines = std::max(0, value);
    } else {
      return false;
    }
  }
  return argc % 2 == 1;
}

// One run in a child process: its figures, or false (its stderr shown).
bool RunChild(const char* self, int replyLines, RunFigures& figures) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  char errorLog[] = "/tmp/korvane-bench-stderr-XXXXXX";
  const int errorFd = mkostemp(errorLog, O_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (errorFd >= 0) posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  std::string selfPath = self;
  std::string flag = "--one-run";
  std::string lines = std::to_string(replyLines);
  char* argv[] = {selfPath.data(), flag.data(), lines.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (errorFd >= 0) close(errorFd);

  std::string text;
  bool late = false;
  if (spawned == 0) {
    const Clock::time_point deadline = Clock::now() + kRunLimit;
    char buffer[4096];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        late = true;
        break;
      }
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    if (late) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    late = late || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  close(out[0]);
  if (spawned != 0 || late) {
    std::fprintf(stderr, "a run failed%s\n", spawned != 0 ? ": cannot start it" : "; its stderr:");
    std::ifstream log(errorLog);
    std::stringstream all;
    all << log.rdbuf();
    const std::string errors = all.str();
    std::fprintf(stderr, "%s\n", errors.substr(errors.size() > 4000 ? errors.size() - 4000 : 0).c_str());
  }
  unlink(errorLog);
  figures = ReadFigures(text);
  return spawned == 0 && !late;
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  using namespace korvane::bench;
  if (argc == 3 && std::strcmp(argv[1], "--one-run") == 0) {
    QtScriptedRun(argc, argv, KORVANE_PLUGIN_DIR, std::atoi(argv[2]));
  }
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: xvfb-run -a bench_ui_stalls_qt [--runs N] [--reply-lines N]\n");
    return 2;
  }
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "no display: run under xvfb-run -a\n");
    return 1;
  }
  StepTable gaps, times;
  int failed = 0;
  for (int i = 0; i < options.runs; ++i) {
    RunFigures figures;
    if (!RunChild("/proc/self/exe", options.replyLines, figures)) {
      ++failed;
      continue;
    }
    RunFigures gap, time;
    for (const auto& figure : figures) (figure.first.find('.') == std::string::npos ? gap : time).push_back(figure);
    gaps.Add(gap);
    times.Add(time);
  }
  std::printf("longest UI-thread gap per step, Qt view, %d runs of %d, %d reply lines (target %.0f ms)\n",
              gaps.Runs(), options.runs, options.replyLines, kFrameBudgetMs);
  gaps.Print(stdout, /*ratio=*/true);
  std::printf("login window opened until its page had loaded\n");
  times.Print(stdout, /*ratio=*/false);
  return failed == 0 ? 0 : 1;
}
