#include "platform/html/parser_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/html/page_wire.h"

extern char** environ;

namespace korvane {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

// How often a parse in progress is looked at: its time, its memory, whether
// it was called off.
constexpr milliseconds kLookEvery{20};

std::string Message(int error) { return std::generic_category().message(error); }

std::string Seconds(milliseconds time) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", static_cast<double>(time.count()) / 1000);
  return text;
}

std::string Mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// The answer as it arrives: its size, then that many bytes.
class AnswerReader {
 public:
  enum class State { Reading, Complete, TooLarge, Closed };

  AnswerReader(std::string& tree, std::size_t maxBytes) : tree_(tree), maxBytes_(maxBytes) { tree_.clear(); }

  // Takes what the socket holds.
  State ReadFrom(int socket) {
    for (;;) {
      char* into;
      std::size_t room;
      if (sizeRead_ < sizeof size_) {
        into = reinterpret_cast<char*>(&size_) + sizeRead_;
        room = sizeof size_ - sizeRead_;
      } else {
        if (filled_ == size_) return State::Complete;
        // Grown as the bytes come, not to the size the parser claims.
        room = std::min<std::size_t>(size_ - filled_, 1u << 20);
        if (tree_.size() < filled_ + room) tree_.resize(filled_ + room);
        into = tree_.data() + filled_;
      }
      const ssize_t n = recv(socket, into, room, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return State::Reading;
      if (n <= 0) return State::Closed;
      if (sizeRead_ < sizeof size_) {
        sizeRead_ += static_cast<std::size_t>(n);
        if (sizeRead_ == sizeof size_ && size_ > maxBytes_) return State::TooLarge;
        if (sizeRead_ == sizeof size_) tree_.reserve(std::min<std::uint64_t>(size_, 1u << 20));
      } else {
        filled_ += static_cast<std::size_t>(n);
        if (filled_ == size_) tree_.resize(filled_);
      }
    }
  }

 private:
  std::string& tree_;
  const std::size_t maxBytes_;
  std::uint64_t size_ = 0;
  std::size_t sizeRead_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace

bool ParserProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == 0) return true;
  pid_ = -1;
  Close();
  return false;
}

std::chrono::nanoseconds ParserProcess::CpuTime() const {
  timespec t{};
  if (clock_gettime(cpuClock_, &t) != 0) return nanoseconds(0);
  return seconds(t.tv_sec) + nanoseconds(t.tv_nsec);
}

void ParserProcess::Close() {
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
}

bool ParserProcess::Start(const std::string& executable, std::size_t memory, std::string* why) {
  const std::string cannot = "the page parser " + executable + " cannot be started: ";
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    *why = cannot + Message(errno);
    return false;
  }
  // The parser's end becomes its standard input and output, so it must not
  // be one of those numbers already (a program started with them closed).
  int theirs = ends[1];
  if (theirs <= 2) {
    theirs = fcntl(ends[1], F_DUPFD_CLOEXEC, 3);
    close(ends[1]);
  }

  // Nothing of the program's but the socket: no other descriptor, no
  // blocked or ignored signal, a process group of its own (a terminal's
  // Ctrl+C is the program's to act on).
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, theirs, 0);
  posix_spawn_file_actions_adddup2(&actions, theirs, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  std::string program = executable;
  std::string parent = std::to_string(getpid());
  char* argv[] = {program.data(), parent.data(), nullptr};
  pid_t pid = -1;
  const int started =
      theirs < 0 ? errno : posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (theirs >= 0) close(theirs);
  if (started != 0) {
    close(ends[0]);
    *why = cannot + Message(started);
    return false;
  }
  pid_ = pid;
  socket_ = ends[0];
  executable_ = executable;
  memory_ = memory;

  // The limits hold before the parser sees a page: it reads none until the
  // first is sent.
  const rlimit noCore{0, 0};
  const auto lifetime = static_cast<rlim_t>(kLifetimeCpu.count());
  const rlimit cpu{lifetime, lifetime};
  const rlimit addressSpace{memory, memory};
  if (prlimit(pid_, RLIMIT_CORE, &noCore, nullptr) != 0 || prlimit(pid_, RLIMIT_CPU, &cpu, nullptr) != 0 ||
      (!kAddressSanitizer && prlimit(pid_, RLIMIT_AS, &addressSpace, nullptr) != 0) ||
      clock_getcpuclockid(pid_, &cpuClock_) != 0) {
    *why = "the page parser's limits cannot be set: " + Message(errno);
    Stop();
    return false;
  }
  fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
  return true;
}

void ParserProcess::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  Close();
}

std::string ParserProcess::Ended() {
  // Its socket closes as it exits: the end itself follows within moments.
  int status = 0;
  pid_t reaped = 0;
  for (int i = 0; i < 100 && (reaped = waitpid(pid_, &status, WNOHANG)) == 0; ++i) {
    std::this_thread::sleep_for(milliseconds(1));
  }
  if (reaped != pid_) {
    Stop();
    return "the page parser closed its connection";
  }
  pid_ = -1;
  Close();
  if (WIFEXITED(status) && WEXITSTATUS(status) == page_wire::kOutOfMemoryExit) {
    return "the page parser took more than " + Mebibytes(memory_) + " of memory";
  }
  if (WIFEXITED(status)) return "the page parser ended with exit code " + std::to_string(WEXITSTATUS(status));
  const int signal = WTERMSIG(status);
  if (signal == SIGXCPU) return "the page parser ran out of CPU time";
  const char* name = sigdescr_np(signal);
  return "the page parser was ended by signal " + std::to_string(signal) + " (" + (name ? name : "unknown") + ")";
}

std::size_t ParserProcess::ResidentBytes() const {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/statm", static_cast<int>(pid_));
  FILE* file = std::fopen(path, "re");
  if (!file) return 0;
  unsigned long size = 0, resident = 0;
  const bool read = std::fscanf(file, "%lu %lu", &size, &resident) == 2;
  std::fclose(file);
  return read ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

bool ParserProcess::Exchange(std::string_view html, const ParserLimits& limits,
                             const std::function<bool()>& cancelled, std::string* tree, std::string* why,
                             bool* wasCancelled) {
  // The kernel's bound on this page, in the whole seconds it counts in: at
  // least a second past the program's own.
  const nanoseconds cpuAtStart = CpuTime();
  const auto bound = std::chrono::ceil<seconds>(cpuAtStart + limits.cpuPerPage) + seconds(1);
  const rlimit cpu{static_cast<rlim_t>(std::min<seconds>(bound, kLifetimeCpu).count()),
                   static_cast<rlim_t>(kLifetimeCpu.count())};
  prlimit(pid_, RLIMIT_CPU, &cpu, nullptr);

  const std::uint64_t pageSize = html.size();
  const std::string_view sizeBytes(reinterpret_cast<const char*>(&pageSize), sizeof pageSize);
  const std::size_t toSend = sizeof pageSize + html.size();
  std::size_t sent = 0;
  AnswerReader answer(*tree, limits.maxAnswerBytes);
  const Clock::time_point deadline = Clock::now() + limits.deadline;
  Clock::time_point nextLook = Clock::now() + kLookEvery;

  auto fail = [&](std::string reason) {
    Stop();
    *why = std::move(reason);
    return false;
  };
  for (;;) {
    pollfd socket{socket_, static_cast<short>(POLLIN | (sent < toSend ? POLLOUT : 0)), 0};
    const auto wait = std::chrono::ceil<milliseconds>(std::min(deadline, nextLook) - Clock::now());
    const int ready = poll(&socket, 1, static_cast<int>(std::clamp(wait, milliseconds(0), kLookEvery).count()));
    if (ready < 0 && errno != EINTR) return fail("the page parser cannot be waited for: " + Message(errno));
    if (ready > 0 && (socket.revents & POLLOUT)) {
      // The size and the page in one piece where they fit: the parser wakes
      // once for a small page.
      const std::string_view size = sizeBytes.substr(std::min(sent, sizeBytes.size()));
      const std::string_view page = html.substr(sent - (sizeBytes.size() - size.size()));
      iovec pieces[2] = {{const_cast<char*>(size.data()), size.size()}, {const_cast<char*>(page.data()), page.size()}};
      msghdr message{};
      message.msg_iov = pieces;
      message.msg_iovlen = 2;
      const ssize_t n = sendmsg(socket_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
      // A parser that went away shows as the end of its answer, below.
      if (n > 0) sent += static_cast<std::size_t>(n);
    }
    if (ready > 0 && (socket.revents & (POLLIN | POLLHUP | POLLERR))) {
      switch (answer.ReadFrom(socket_)) {
        case AnswerReader::State::Reading:
          break;
        case AnswerReader::State::Complete:
          // An answer before the whole page was read is none to this page,
          // and the rest of the page would be taken for the next one.
          if (sent < toSend) return fail("the page parser answered before it had the page");
          return true;
        case AnswerReader::State::TooLarge:
          return fail("the page parser's answer is larger than " + Mebibytes(limits.maxAnswerBytes));
        case AnswerReader::State::Closed:
          *why = Ended();
          return false;
      }
    }
    // Looked at every few milliseconds, not at each piece of the answer: a
    // page parsed in less is never asked about.
    const Clock::time_point now = Clock::now();
    if (now < nextLook) continue;
    nextLook = now + kLookEvery;
    if (cancelled && cancelled()) {
      Stop();
      *wasCancelled = true;
      return false;
    }
    if (now >= deadline) return fail("the page parser took longer than " + Seconds(limits.deadline));
    if (CpuTime() - cpuAtStart > limits.cpuPerPage) {
      return fail("the page parser took more than " + Seconds(limits.cpuPerPage) + " of CPU time");
    }
    if (kAddressSanitizer && ResidentBytes() > limits.memory) {
      return fail("the page parser took more than " + Mebibytes(limits.memory) + " of memory");
    }
  }
}

}  // namespace korvane
