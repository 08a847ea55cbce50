// The program: the Qt view on a desktop, or --headless without one.

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "assistant/program_entry.h"
#include "forms/ids.h"
#include "platform/headless/headless_loop.h"
#include "platform/html/document_engine.h"
#include "platform/os/files.h"
#include "platform/os/program_paths.h"
#include "platform/os/shell.h"
#include "platform/runtime/runtime.h"
#include "web/forum_settings.h"

#ifdef KORVANE_WITH_QT
#include "platform/qt/browser_factory.h"
#include "platform/qt/qt_program.h"
#endif

namespace {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::string forum;
};

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: korvane [--headless] [--forum ADDRESS]\n"
               "  --headless        run without a window\n"
               "  --forum ADDRESS   the forum's scheme and host, e.g. http://127.0.0.1:8086\n"
               "  --help            print this help and exit\n"
               "  --version         print the version and exit\n");
}

// What was wrong with the command line, as the message that names it;
// empty when nothing was.
std::string ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--forum" || arg.rfind("--forum=", 0) == 0) {
      const bool joined = arg != "--forum";
      if (!joined && i + 1 == argc) return "korvane: --forum needs an http:// or https:// address";
      options.forum = joined ? arg.substr(8) : argv[++i];
      // The rule the settings file's address meets: an address that is no
      // web address would make every request fail without a word.
      if (!korvane::IsForumAddress(korvane::Utf8ToGbk(options.forum)))
        return "korvane: --forum needs an http:// or https:// address: " + options.forum;
    } else {
      return "korvane: unknown option: " + arg;
    }
  }
  return {};
}

// The signals that ask the program to end: SIGINT, SIGTERM, and SIGHUP (its
// terminal closed, the session ended).
sigset_t EndSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  return set;
}

// The end signals close MainWindow on the UI thread, the same road as its
// close button, which saves what is still on its way to the disk. They are
// blocked before any thread starts, so that only this waiter ever receives
// them.
void StartSignalWaiter(korvane::Runtime& runtime) {
  std::thread([&runtime] {
    const sigset_t set = EndSignals();
    int signal = 0;
    sigwait(&set, &signal);
    runtime.Loop().Post([&runtime] { runtime.DestroyWindow(korvane::forms::kMainWindow, true); });
  }).detach();
}

int RunHeadless() {
  korvane::HeadlessLoop loop(korvane::HeadlessLoop::Clock::Real);
  korvane::Runtime runtime(loop);
  korvane::SetCurrentRuntime(&runtime);
  runtime.SetBrowserFactory(korvane::DocumentEngineFactory());
  StartSignalWaiter(runtime);
  return korvane::ProgramEntry(runtime);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const std::string error = ParseOptions(argc, argv, options); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    PrintUsage(stderr);
    return 2;
  }
  if (options.help) {
    PrintUsage(stdout);
    return 0;
  }
  if (options.version) {
    std::printf("korvane %s\n", KORVANE_VERSION);
    return 0;
  }
  if (!options.forum.empty()) korvane::SetForumBaseAddress(korvane::Utf8ToGbk(options.forum));
  korvane::KeepFreedMemoryForReuse();

  const sigset_t endSignals = EndSignals();
  pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

  // The program's own folder is its current directory, where the bare file
  // names land when the documents folder cannot be found.
  const std::string folder = korvane::ToSystemPath(korvane::RunDirectory());
  if (!folder.empty() && chdir(folder.c_str()) != 0) std::perror("korvane: chdir");

#ifdef KORVANE_WITH_QT
  if (!options.headless) {
    return korvane::RunWithQtView(argc, argv, [] {
      korvane::Runtime& runtime = korvane::CurrentRuntime();
      runtime.SetBrowserFactory(korvane::QtBrowserFactory(korvane::DocumentEngineFactory()));
      StartSignalWaiter(runtime);
      korvane::ProgramEntry(runtime);
    });
  }
#endif
  return RunHeadless();
}
