// The settings files' write-behind: one writer thread, memory as the truth.

#include "platform/os/ini_write_behind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/os/file_io.h"
#include "platform/os/files.h"
#include "platform/os/ini_document.h"

namespace korvane {
namespace {

// What identifies one version of a file on disk.
struct Version {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const Version& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

std::optional<Version> VersionOnDisk(const Text& file) {
  struct stat info {};
  if (stat(ToSystemPath(file).c_str(), &info) != 0) return std::nullopt;
  return Version{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// A version stamped within the file system's coarse clock step of now may be
// followed by a change with the same stamp: such a file is read again.
bool Racy(const std::optional<Version>& version) {
  if (!version) return false;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
  return ns(now) - ns(version->modified) < 50'000'000;
}

struct CachedFile {
  os_detail::IniDocument document;
  bool existed = false;              // on disk when last read or written
  std::optional<Version> onDisk;     // the version we last read or wrote
  bool pending = false;              // memory is ahead of the disk
  bool writing = false;              // the writer holds a copy now
  bool failed = false;               // the latest disk write failed
  bool partial = false;              // read in part: memory only, never written
};

class WriteBehind {
 public:
  ~WriteBehind() {
    Flush();
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
  }

  Text Read(const Text& file, const Text& section, const Text& key) {
    std::lock_guard lock(mutex_);
    CachedFile* cached = Current(file);
    return cached ? cached->document.Find(section, key) : Text();
  }

  bool Write(const Text& file, const Text& section, const Text& key, const Text& value) {
    std::lock_guard lock(mutex_);
    CachedFile* cached = Current(file);
    if (!cached) return false;
    const auto result = cached->document.Set(section, key, value);
    if (result == os_detail::IniDocument::SetResult::kRefused) return false;
    if (result == os_detail::IniDocument::SetResult::kUnchanged && cached->existed && !cached->failed)
      return true;
    if (cached->partial) return true;
    cached->pending = true;
    if (!writer_.joinable()) writer_ = std::thread([this] { WriteLoop(); });
    wake_.notify_all();
    return true;
  }

  bool Flush() {
    // A forked child has no writer thread, and its copy of the lock may be
    // held by one: it must not wait for writes that are the parent's to make.
    if (getpid() != owner_) return false;
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return busy_ == 0 && !AnyPending(); });
    for (const auto& [file, cached] : files_)
      if (cached.failed) return false;
    return true;
  }

 private:
  // The file as this program knows it: from memory, unless another program
  // replaced it while nothing of ours was on its way; nothing when it cannot
  // be read.
  CachedFile* Current(const Text& file) {
    if (file.empty()) return nullptr;
    auto found = files_.find(file);
    if (found != files_.end()) {
      CachedFile& cached = found->second;
      if (cached.pending || cached.writing || cached.failed) return &cached;
      // A file read in part keeps the run's changes in memory until the
      // member replaces it; nothing of ours ever changes its stamp.
      if (VersionOnDisk(file) == cached.onDisk && (cached.partial || !Racy(cached.onDisk)))
        return &cached;
    }
    ByteSet bytes;
    bool cut = false;
    const std::optional<Version> version = VersionOnDisk(file);
    const std::string systemPath = ToSystemPath(file);
    const auto status = os_detail::ReadFileHead(systemPath, kMaxSettingsFileBytes, bytes, cut);
    if (status == os_detail::ReadStatus::kFailed) return nullptr;
    std::string_view content = os_detail::AsView(bytes);
    // Whole lines only: a cut through "key=15" must not read as "key=1".
    if (cut) content = content.substr(0, content.rfind('\n') + 1);
    os_detail::KeepAsItIs(systemPath, cut);
    CachedFile& cached = files_[file];
    cached = CachedFile{};
    cached.document = os_detail::IniDocument(content);
    cached.partial = cut;
    cached.existed = status == os_detail::ReadStatus::kOk;
    cached.onDisk = cached.existed ? version : std::nullopt;
    return &cached;
  }

  bool AnyPending() const {
    for (const auto& [file, cached] : files_)
      if (cached.pending) return true;
    return false;
  }

  void WriteLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || AnyPending(); });
      if (!AnyPending()) return;  // stopping, and everything written
      for (auto& [file, cached] : files_) {
        if (!cached.pending) continue;
        const Text path = file;
        const Text content = cached.document.Content();
        cached.pending = false;
        cached.writing = true;
        ++busy_;
        lock.unlock();
        const bool written = WriteWholeFile(path, content);
        const std::optional<Version> version = VersionOnDisk(path);
        lock.lock();
        CachedFile& now = files_[path];
        now.writing = false;
        now.failed = !written;
        if (written) {
          now.existed = true;
          now.onDisk = version;
        }
        --busy_;
        break;  // the map may have changed while unlocked
      }
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::map<Text, CachedFile> files_;
  const pid_t owner_ = getpid();
  int busy_ = 0;
  bool stopping_ = false;
  std::thread writer_;
};

WriteBehind& Store() {
  static WriteBehind store;
  return store;
}

}  // namespace

Text ReadIniEntryBehind(const Text& file, const Text& section, const Text& key) {
  return Store().Read(file, section, key);
}

bool WriteIniEntryBehind(const Text& file, const Text& section, const Text& key, const Text& value) {
  return Store().Write(file, section, key, value);
}

bool FlushIniWrites() { return Store().Flush(); }

}  // namespace korvane
