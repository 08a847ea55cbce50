// The shell's services on this platform: special folders, opening an address
// in the user's browser, process exit.

#include "platform/os/shell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/ini_write_behind.h"
#include "platform/os/received_environment.h"
#include "platform/os/user_folders.h"
#include "platform/os/xdg_folders.h"

namespace korvane {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && ToLowerCase(text.substr(0, prefix.size())) == prefix;
}

// Without the opener every link does nothing; one line tells why, however
// many links are clicked.
void SayTheOpenerCannotStart(int error) {
  static std::atomic<bool> said{false};
  if (said.exchange(true)) return;
  if (error == ENOENT) {
    std::fprintf(stderr, "korvane: xdg-open was not found (it comes with xdg-utils): links are not opened\n");
  } else {
    std::fprintf(stderr, "korvane: xdg-open cannot be started (%s): links are not opened\n", std::strerror(error));
  }
}

}  // namespace

Text SpecialFolderPath(int folder) {
  std::string path;
  if (folder == kDocumentsFolder) {
    path = os_detail::UserDirFromConfig("XDG_DOCUMENTS_DIR");
    if (path.empty()) {
      const std::string home = HomeFolder();
      if (!home.empty()) path = home + "/Documents";
    }
  } else if (folder == kDesktopFolder) {
    path = os_detail::UserDirFromConfig("XDG_DESKTOP_DIR");
    if (path.empty()) {
      const std::string home = HomeFolder();
      if (!home.empty()) path = home + "/Desktop";
    }
  }
  if (path.empty()) return {};
  if (path.back() != '/') path.push_back('/');
  // A folder whose name GBK cannot spell cannot be reached through a Text
  // path: the platform "cannot tell" rather than hand out a wrong folder.
  Text text = FromSystemPath(path);
  if (ToSystemPath(text) != path) return {};
  return text;
}

AddressOpener& Opener() {
  static AddressOpener opener;
  return opener;
}

void SetAddressOpener(AddressOpener opener) { Opener() = std::move(opener); }

void OpenInDefaultBrowser(const Text& given) {
  // Addresses come from forum pages. Only web addresses reach the opener: a
  // page must not make the desktop open a local file or program through a
  // file: or other link, nor hand it an option. Blanks a page put around a
  // link do not count.
  const Text address = TrimSpaces(given);
  const std::size_t scheme = StartsWithIgnoringCase(address, "http://")    ? 7
                             : StartsWithIgnoringCase(address, "https://") ? 8
                                                                           : 0;
  if (scheme == 0 || address.size() == scheme) return;
  if (Opener()) {
    Opener()(address);
    return;
  }
  std::string argument = ToSystemPath(address);
  char program[] = "xdg-open";
  char* argv[] = {program, argument.data(), nullptr};

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The opener must not inherit our blocked or ignored signals, and runs in
  // its own session so that it outlives us and our terminal.
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int sig : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  // The browser gets the environment we were given, not what this process
  // set for its own toolkit and engine.
  const int started = posix_spawnp(&pid, program, nullptr, &attributes, argv, ReceivedEnvironment());
  posix_spawnattr_destroy(&attributes);
  if (started != 0) {
    SayTheOpenerCannotStart(started);
    return;
  }
  // Not waited for here; a detached waiter reaps it so that no zombie stays.
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

namespace {

struct TerminationFlush {
  void (*flush)();
  pid_t process;
};

std::mutex terminationMutex;  // the list below
std::vector<TerminationFlush>& TerminationFlushes() {
  static auto* flushes = new std::vector<TerminationFlush>;  // never destroyed: used at exit
  return *flushes;
}

}  // namespace

void AddTerminationFlush(void (*flush)()) {
  std::lock_guard lock(terminationMutex);
  TerminationFlushes().push_back({flush, getpid()});
}

void TerminateOwnProcess(int code) {
  // Settings and cookies saved behind must reach the disk before nothing
  // else runs.
  FlushIniWrites();
  std::vector<TerminationFlush> flushes;
  {
    std::lock_guard lock(terminationMutex);
    flushes = TerminationFlushes();
  }
  for (const TerminationFlush& added : flushes)
    if (added.process == getpid()) added.flush();
  std::fflush(nullptr);
  _exit(code);
}

}  // namespace korvane
