// korvane-page-parser: parses the pages the program sends on its standard
// input and answers each on its standard output (page_wire.h), one after
// another, until the input ends. The program starts it with the kernel's
// limits on its time and memory; a page that takes more ends it here, not in
// the program.
//
//   korvane-page-parser [PARENT-PID]

#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "platform/html/page_wire.h"
#include "platform/html/parse_worker/html_to_wire.h"

namespace {

// False at the end of the input, or when it ends in the middle.
bool ReadAll(int fd, void* to, std::size_t size) {
  auto* p = static_cast<char*>(to);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* from, std::size_t size) {
  const auto* p = static_cast<const char*>(from);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Ends this process with the program's, however the program ends, even in
// the middle of a page; at once if the program is gone already. (The
// parent-death signal would do it for the thread that started this process,
// and the program's threads come and go.)
void EndWithTheProgram(pid_t program) {
  // By number: glibc 2.36 declares pidfd_open for C only.
  const int watched = static_cast<int>(syscall(SYS_pidfd_open, program, 0));
  if (getppid() != program) _exit(1);
  if (watched < 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    return;
  }
  std::thread([watched] {
    pollfd ended{watched, POLLIN, 0};
    while (poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    _exit(1);
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) EndWithTheProgram(static_cast<pid_t>(std::strtol(argv[1], nullptr, 10)));
  // A page that takes more memory than the program gave: said so by the
  // exit code, whether the parser or the tree's writing ran out.
  std::set_new_handler([] { _exit(korvane::page_wire::kOutOfMemoryExit); });

  std::string page;
  std::string answer;
  for (;;) {
    std::uint64_t size = 0;
    if (!ReadAll(0, &size, sizeof size)) return 0;
    if (size > korvane::page_wire::kMaxRequestBytes) return 2;
    page.resize(size);
    if (!ReadAll(0, page.data(), page.size())) return 2;
    answer.assign(sizeof size, '\0');
    korvane::WritePageTree(page, answer);
    size = answer.size() - sizeof size;
    answer.replace(0, sizeof size, reinterpret_cast<const char*>(&size), sizeof size);
    if (!WriteAll(1, answer.data(), answer.size())) return 0;
    // A large page's buffers go back to the system rather than stay with a
    // process that waits for the next page.
    constexpr std::size_t kKeep = 4u << 20;
    if (page.capacity() > kKeep) std::string().swap(page);
    if (answer.capacity() > kKeep) std::string().swap(answer);
  }
}
