// korvane-test-forum: the loopback test forum as a program, for trying
// Korvane by hand. Writes the port it listens on into --port-file, then
// serves until SIGINT or SIGTERM.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "forum_server.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: korvane-test-forum [--port N] [--port-file FILE] [--utf8] [--slow PREFIX=MILLISECONDS]...\n"
               "                          [--serve PREFIX=FILE]... [--log FILE]\n"
               "  --utf8   serve every page in UTF-8 and read forms as UTF-8\n"
               "  --slow   answer requests whose path and query begin with PREFIX that much later\n"
               "  --serve  answer requests whose path and query begin with PREFIX with the bytes of FILE,\n"
               "           as a GBK page (a page of your own where the forum's would be)\n"
               "  --log    append the path and query of every request to FILE, a line each\n");
  return 2;
}

// Written beside the target and renamed over it, so that a script polling
// for the file never reads half a number.
bool WritePortFile(const std::string& path, int port) {
  // The temporary file sits beside the target, so both are in the same directory; on POSIX, rename
  // within one file system replaces the target in a single step.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << port << "\n";
    // A failed flush returns false before the rename, so the target is never replaced with a
    // partial number; the ".tmp" file is left behind.
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

// Exits with 2 on a bad argument through Usage and with 1 when the server cannot start or the port
// file cannot be written.
int main(int argc, char** argv) {
  int port = 0;
  std::string portFile;
  korvane::testing::ForumState state = korvane::testing::DefaultForumState();
  // Keyed by path-and-query prefix. A later --slow or --serve for the same prefix replaces the
  // earlier entry, because both assign into this one map.
  std::map<std::string, korvane::testing::Fault> slowPages;  // and served files
  std::string logFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Each option that takes a value checks i + 1 < argc first; an option given last without its
    // value falls through to Usage.
    if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      // The whole argument must be digits (end must reach the terminator) and lie in 0..65535. For
      // example, "80x" or "70000" ends in Usage.
      if (*end != '\0' || value < 0 || value > 65535) return Usage();
      port = static_cast<int>(value);
    } else if (arg == "--port-file" && i + 1 < argc) {
      portFile = argv[++i];
    } else if (arg == "--utf8") {
      state.utf8 = true;
    } else if (arg == "--slow" && i + 1 < argc) {
      const std::string slow = argv[++i];
      // Splitting at the last '=' lets the prefix contain '=' itself. For example,
      // "/forum.php?mod=guide=500" gives the prefix "/forum.php?mod=guide" and 500 ms.
      const std::size_t equals = slow.rfind('=');
      if (equals == std::string::npos) return Usage();
      char* end = nullptr;
      const long milliseconds = std::strtol(slow.c_str() + equals + 1, &end, 10);
      // The delay is capped at 600000 ms, which is ten minutes.
      if (*end != '\0' || milliseconds < 0 || milliseconds > 600000) return Usage();
      // A slow page keeps FaultKind::kNone, so it is answered as usual, only later by the given
      // delay.
      slowPages[slow.substr(0, equals)] = {korvane::testing::FaultKind::kNone, std::chrono::milliseconds(milliseconds)};
    } else if (arg == "--log" && i + 1 < argc) {
      logFile = argv[++i];
    } else if (arg == "--serve" && i + 1 < argc) {
      const std::string serve = argv[++i];
      const std::size_t equals = serve.rfind('=');
      // The file must open now, so a missing file is refused before any thread starts, not at
      // request time.
      if (equals == std::string::npos || !std::ifstream(serve.substr(equals + 1))) return Usage();
      korvane::testing::Fault fault;
      fault.kind = korvane::testing::FaultKind::kFileBody;
      fault.file = serve.substr(equals + 1);
      slowPages[serve.substr(0, equals)] = fault;
    } else {
      return Usage();
    }
  }

  // Block the stop signals before any thread starts, so that only sigwait
  // below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads created after this call inherit the blocked mask, so the server's threads never take
  // SIGINT or SIGTERM themselves.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  korvane::testing::ForumServer server(state);
  // Set after construction and before Start, so the faults are in place before the first request
  // can arrive.
  server.faults = slowPages;
  std::mutex logMutex;  // connections arrive on threads of their own
  std::ofstream log;
  if (!logFile.empty()) {
    log.open(logFile, std::ios::app);
    if (!log) return Usage();
    // The hook captures log and logMutex by reference, so both must stay alive while the server
    // runs; they are locals of main, and Stop is called before main returns.
    server.requestHook = [&log, &logMutex](const std::string& target) {
      std::lock_guard lock(logMutex);
      // std::endl flushes after every line, so a script reading the log sees each request as soon
      // as it is logged.
      log << target << std::endl;
    };
  }
  if (!server.Start(port)) {
    std::fprintf(stderr, "korvane-test-forum: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  // The port file gets server.port(), the port the server reports, not the number parsed from
  // --port.
  if (!portFile.empty() && !WritePortFile(portFile, server.port())) {
    std::fprintf(stderr, "korvane-test-forum: cannot write %s\n", portFile.c_str());
    server.Stop();
    return 1;
  }
  std::printf("test forum at %s (member qorvix / secret)\n", server.base().c_str());
  std::printf("new messages and notices: GET %s%s?messages=1&notices=1\n", server.base().c_str(),
              korvane::testing::kRaiseCountsPath);
  // Flushed at once, because a script reading stdout through a pipe would otherwise see nothing
  // until the buffer fills.
  std::fflush(stdout);

  int received = 0;
  // Blocks until one of the two blocked signals is pending. received says which one, but either
  // signal leads to the same shutdown.
  sigwait(&stopSignals, &received);
  server.Stop();
  return 0;
}
