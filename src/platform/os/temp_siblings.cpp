// Temporaries of atomic writes: made beside their target so that the rename
// stays within one file system, and swept when a killed run left them.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <set>

#include "platform/os/file_io.h"
#include "platform/os/files.h"

namespace korvane {
namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id of one of our temporaries (".name.PID-N-STAMP.tmp"), 0 for
// any other name.
pid_t WriterOf(std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(kSuffix)) return 0;
  name.remove_suffix(kSuffix.size());
  const std::size_t dot = name.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) return 0;
  const std::string_view stamp = name.substr(dot + 1);
  const std::size_t first = stamp.find('-');
  const std::size_t second = stamp.find('-', first == std::string_view::npos ? first : first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos ||
      !AllDigits(stamp.substr(0, first)) || !AllDigits(stamp.substr(first + 1, second - first - 1)) ||
      !AllDigits(stamp.substr(second + 1)) || first > 9) {
    return 0;
  }
  return static_cast<pid_t>(std::stol(std::string(stamp.substr(0, first))));
}

// A writer that no longer runs will never finish its temporary. A live
// process of our id is this one, which has not written here yet: the file is
// from an earlier run whose id came round again.
bool WriterIsGone(pid_t pid) {
  if (pid == getpid()) return true;
  return kill(pid, 0) != 0 && errno == ESRCH;
}

std::mutex sweptMutex;
std::set<std::string>& SweptFolders() {
  static auto* folders = new std::set<std::string>;  // never destroyed: writes may come at exit
  return *folders;
}

}  // namespace

namespace os_detail {

void RemoveStaleTemporaries(const std::string& systemFolder) {
  DIR* folder = opendir(systemFolder.empty() ? "." : systemFolder.c_str());
  if (folder == nullptr) return;
  const int fd = dirfd(folder);
  while (const dirent* entry = readdir(folder)) {
    const pid_t writer = WriterOf(entry->d_name);
    struct stat info {};
    if (writer <= 0 || fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || !WriterIsGone(writer)) {
      continue;
    }
    unlinkat(fd, entry->d_name, 0);
  }
  closedir(folder);
}

int CreateTemporarySibling(const std::string& target, mode_t mode, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  {
    std::lock_guard lock(sweptMutex);
    if (SweptFolders().insert(folder).second) RemoveStaleTemporaries(folder);
  }
  // The name is not from the program's random generator, whose sequence the
  // tests fix.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    tempPath = folder + "." + name + "." + std::to_string(getpid()) + "-" +
               std::to_string(counter++) + "-" + std::to_string(stamp % 1000000) + ".tmp";
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace os_detail

void RemoveStaleTemporaries(const Text& folder) {
  os_detail::RemoveStaleTemporaries(ToSystemPath(folder));
}

}  // namespace korvane
