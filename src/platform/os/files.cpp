// Whole-file reading and atomic replacement.

#include "platform/os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/os/file_io.h"

namespace korvane {
namespace os_detail {

namespace {

// Opens a regular file for reading (O_NONBLOCK: opening a FIFO must not hang
// the program; regular files ignore the flag). -1 with the status when it
// cannot be read.
int OpenForReading(const std::string& systemPath, ReadStatus& status, std::size_t& size) {
  if (systemPath.empty()) {
    status = ReadStatus::kMissing;
    return -1;
  }
  const int fd = open(systemPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    status = errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed;
    return -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    status = ReadStatus::kFailed;
    return -1;
  }
  size = static_cast<std::size_t>(info.st_size);
  return fd;
}

// Up to `limit` bytes from `fd`, which fstat gave `size`; `cut` when more
// follow them. Closes fd; false on a read error.
bool ReadUpTo(int fd, std::size_t size, std::size_t limit, ByteSet& bytes, bool& cut) {
  cut = false;
  bytes.resize(std::min(size, limit));
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      // The file may have grown since fstat; read on, within the bound.
      if (bytes.size() >= limit) {
        std::uint8_t probe;
        ssize_t more;
        do {
          more = read(fd, &probe, 1);
        } while (more < 0 && errno == EINTR);
        close(fd);
        cut = more != 0;
        return more >= 0;
      }
      bytes.resize(std::min(limit, bytes.size() + 4096));
    }
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return true;
}

}  // namespace

ReadStatus ReadFileBytes(const std::string& systemPath, ByteSet& bytes) {
  bytes.clear();
  ReadStatus status = ReadStatus::kOk;
  std::size_t size = 0;
  const int fd = OpenForReading(systemPath, status, size);
  if (fd < 0) return status;
  if (size > kMaxWholeFileBytes) {
    close(fd);
    return ReadStatus::kFailed;
  }
  bool cut = false;
  if (!ReadUpTo(fd, size, kMaxWholeFileBytes, bytes, cut) || cut) {
    bytes.clear();
    return ReadStatus::kFailed;
  }
  return ReadStatus::kOk;
}

ReadStatus ReadFileHead(const std::string& systemPath, std::size_t limit, ByteSet& bytes, bool& cut) {
  bytes.clear();
  cut = false;
  ReadStatus status = ReadStatus::kOk;
  std::size_t size = 0;
  const int fd = OpenForReading(systemPath, status, size);
  if (fd < 0) return status;
  if (!ReadUpTo(fd, size, limit, bytes, cut)) {
    bytes.clear();
    cut = false;
    return ReadStatus::kFailed;
  }
  return ReadStatus::kOk;
}

bool MakeParentFolders(const std::string& systemPath) {
  const std::size_t slash = systemPath.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return true;
  const std::string folder = systemPath.substr(0, slash);
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  if (!MakeParentFolders(folder)) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

namespace {

std::mutex keptMutex;
std::set<std::string>& KeptPaths() {
  static auto* paths = new std::set<std::string>;  // never destroyed: writes may come at exit
  return *paths;
}

}  // namespace

void KeepAsItIs(const std::string& systemPath, bool keep) {
  std::lock_guard lock(keptMutex);
  if (keep) {
    KeptPaths().insert(systemPath);
  } else {
    KeptPaths().erase(systemPath);
  }
}

bool IsKeptAsItIs(const std::string& systemPath) {
  std::lock_guard lock(keptMutex);
  return KeptPaths().count(systemPath) != 0;
}

}  // namespace os_detail

namespace {

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The file a write lands in: a symbolic link is followed so that replacing
// the file does not replace the link (a settings file linked from elsewhere).
std::string ResolveTarget(const std::string& systemPath) {
  struct stat info {};
  if (lstat(systemPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return systemPath;
  char resolved[PATH_MAX];
  if (realpath(systemPath.c_str(), resolved) != nullptr) return resolved;
  // A dangling link: write where it points, relative to its own folder.
  char target[PATH_MAX];
  const ssize_t n = readlink(systemPath.c_str(), target, sizeof target - 1);
  if (n <= 0) return systemPath;
  const std::string link(target, static_cast<std::size_t>(n));
  if (link.front() == '/') return link;
  const std::size_t slash = systemPath.find_last_of('/');
  return slash == std::string::npos ? link : systemPath.substr(0, slash + 1) + link;
}

void SyncFolderOf(const std::string& target) {
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // the rename itself made durable; a failure here loses nothing
  close(fd);
}

}  // namespace

bool os_detail::WriteFileBytes(const std::string& systemPath, const std::uint8_t* data,
                               std::size_t size, std::optional<mode_t> mode) {
  if (systemPath.empty() || systemPath.back() == '/') return false;
  const std::string target = ResolveTarget(systemPath);
  // What was read of it was not the whole file: replacing it would lose the rest.
  if (os_detail::IsKeptAsItIs(systemPath) || os_detail::IsKeptAsItIs(target)) return false;
  if (!os_detail::MakeParentFolders(target)) return false;

  struct stat existing {};
  const bool exists = stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return false;

  // A new file without a requested mode is created 0644 and the umask does the
  // rest; otherwise the temporary starts private and gets its final mode once
  // complete, so a half-written cookie store is never readable by others.
  const bool setModeLater = mode.has_value() || exists;
  std::string tempPath;
  const int fd = os_detail::CreateTemporarySibling(target, setModeLater ? 0600 : 0644, tempPath);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data, size);
  if (ok && setModeLater) ok = fchmod(fd, mode ? *mode : (existing.st_mode & 07777)) == 0;
  ok = ok && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(tempPath.c_str());
    return false;
  }
  SyncFolderOf(target);
  return true;
}

ByteSet ReadWholeFile(const Text& path) {
  ByteSet bytes;
  if (os_detail::ReadFileBytes(ToSystemPath(path), bytes) != os_detail::ReadStatus::kOk) bytes.clear();
  return bytes;
}

bool WriteWholeFile(const Text& path, const ByteSet& bytes, std::optional<mode_t> mode) {
  return os_detail::WriteFileBytes(ToSystemPath(path), bytes.data(), bytes.size(), mode);
}

bool WriteWholeFile(const Text& path, std::string_view bytes, std::optional<mode_t> mode) {
  return os_detail::WriteFileBytes(ToSystemPath(path),
                                   reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                   mode);
}

bool FileExists(const Text& path) {
  if (path.empty()) return false;
  struct stat info {};
  return stat(ToSystemPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ToSystemPath(std::string_view path) { return GbkToUtf8(path); }
Text FromSystemPath(std::string_view systemPath) { return Utf8ToGbk(systemPath); }

}  // namespace korvane
