// The cookie store's file: one cookie a line, tab-separated, mode 0600.

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/net/cookie_store.h"
#include "platform/os/file_io.h"
#include "platform/os/shell.h"
#include "platform/os/xdg_folders.h"

namespace korvane::net {

namespace {

constexpr char kFileHeader[] = "# Korvane cookies: domain path secure httponly expires name value\n";

// A line: the seven fields, six tabs between them and the line break. The
// store's bound counts lines by CookieStore::FileLineBytes, which must agree.
Text Serialise(const std::vector<Cookie>& cookies) {
  Text out = kFileHeader;
  for (const Cookie& c : cookies) {
    out += c.domain + '\t' + c.path + '\t' + (c.secure ? "1" : "0") + '\t' +
           (c.httpOnly ? "1" : "0") + '\t' + std::to_string(c.expires) + '\t' + c.name + '\t' +
           c.value + '\n';
  }
  return out;
}

std::optional<Cookie> ParseLine(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    auto tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (fields.size() != 7) return std::nullopt;
  Cookie cookie;
  cookie.domain = Text(fields[0]);
  cookie.path = Text(fields[1]);
  cookie.secure = fields[2] == "1";
  cookie.httpOnly = fields[3] == "1";
  Text expires(fields[4]);
  char* end = nullptr;
  cookie.expires = std::strtoll(expires.c_str(), &end, 10);
  if (expires.empty() || *end != '\0' || cookie.expires <= 0) return std::nullopt;
  cookie.name = Text(fields[5]);
  cookie.value = Text(fields[6]);
  return Sanitised(std::move(cookie));
}

// Earlier versions saved through "cookies.XXXXXX" (mkstemp): such a file left
// by a killed save holds cookie values and is never used again.
void RemoveOldStyleTemporaries(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash);
  const std::string prefix = (slash == std::string::npos ? file : file.substr(slash + 1)) + ".";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    const std::string_view tail = name.substr(prefix.size());
    const bool random = tail.find_first_not_of(
                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") ==
                        std::string_view::npos;
    if (random) unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace

std::size_t CookieStore::FileLineBytes(const Cookie& c) {
  return c.domain.size() + c.path.size() + 1 + 1 + std::to_string(c.expires).size() + c.name.size() +
         c.value.size() + 7;
}

const std::size_t CookieStore::kMaxLineBytes = kMaxFileBytes - (sizeof kFileHeader - 1);

void CookieStore::FitFileBoundLocked(std::size_t keep, bool& persistentTouched) {
  // Session cookies count too: the bound is on what the store holds, so the
  // persistent ones alone always fit.
  std::size_t i = 0;
  while (lineBytes_ > kMaxLineBytes && i < cookies_.size()) {
    if (i == keep) {
      ++i;
      continue;
    }
    persistentTouched = persistentTouched || !cookies_[i].IsSession();
    lineBytes_ -= FileLineBytes(cookies_[i]);
    cookies_.erase(cookies_.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < keep) --keep;
  }
}

bool CookieStore::KeepsFile() const {
  std::lock_guard lock(mutex_);
  return keepFile_;
}

bool CookieStore::Load() {
  const std::string file = File();
  if (file.empty()) return true;
  const std::size_t slash = file.rfind('/');
  os_detail::RemoveStaleTemporaries(slash == std::string::npos ? std::string() : file.substr(0, slash + 1));
  RemoveOldStyleTemporaries(file);

  ByteSet bytes;
  const auto status = os_detail::ReadFileBytes(file, bytes);
  std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (data.size() > kMaxFileBytes) {
    // Its newest lines, as far as the bound goes, from the first whole one.
    data.remove_prefix(data.size() - kMaxFileBytes);
    const std::size_t lineBreak = data.find('\n');
    data = lineBreak == std::string_view::npos ? std::string_view() : data.substr(lineBreak + 1);
  }

  const std::int64_t now = NowSeconds();
  bool changed = false, touched = false;
  {
    std::lock_guard lock(mutex_);
    // A file read in part (too large, a broken line) has given all the store
    // can keep of it; one that could not be read at all is kept.
    keepFile_ = status == os_detail::ReadStatus::kFailed;
    std::size_t start = 0;
    while (start < data.size()) {
      auto end = data.find('\n', start);
      if (end == std::string::npos) end = data.size();
      std::string_view line = data.substr(start, end - start);
      start = end + 1;
      if (line.empty() || line.front() == '#') continue;
      // A cookie the store holds already was set since the file was written.
      auto cookie = ParseLine(line);
      if (cookie && FindLocked(*cookie) == cookies_.end()) {
        changed = InsertLocked(*cookie, now, touched) || changed;
      }
    }
  }
  // What came from the file need not be written back.
  if (changed) Changed(false);
  return status != os_detail::ReadStatus::kFailed;
}

bool CookieStore::Save() {
  // An unreadable file may be a passing fault (no file handle left, a
  // network file system): it is replaced only once a read has taken in what
  // it holds.
  if (KeepsFile() && !Load()) return false;
  std::lock_guard saveLock(saveMutex_);
  std::string file, data;
  {
    std::lock_guard lock(mutex_);
    if (file_.empty() || keepFile_) return false;
    file = file_;
    const std::int64_t now = NowSeconds();
    PurgeExpiredLocked(now);
    std::vector<Cookie> persistent;
    for (const Cookie& c : cookies_) {
      if (!c.IsSession()) persistent.push_back(c);
    }
    data = Serialise(persistent);
  }
  if (data == lastSaved_) return true;
  // A login is a secret at rest: 0600, and only ever replaced whole.
  if (!os_detail::WriteFileBytes(file, reinterpret_cast<const std::uint8_t*>(data.data()),
                                 data.size(), 0600)) {
    return false;
  }
  saves_.fetch_add(1);
  lastSaved_ = std::move(data);
  return true;
}

std::string DefaultCookieFile() {
  const std::string data = XdgDataHome();
  return data.empty() ? std::string() : data + "/korvane/cookies";
}

namespace {
std::atomic<CookieStore*> sharedStore{nullptr};
}  // namespace

CookieStore& SharedCookies() {
  // Never destroyed: the exit of the process stops its saving thread instead
  // (StopSharedCookieSaving), once no worker can store a cookie any more.
  static CookieStore* store = [] {
    auto* created = new CookieStore(DefaultCookieFile());
    created->Load();
    sharedStore.store(created);
    // The close box and SIGTERM end the process at once: a cookie stored a
    // moment before must be on disk first.
    AddTerminationFlush([] { sharedStore.load()->Flush(); });
    return created;
  }();
  return *store;
}

void StopSharedCookieSaving() {
  if (CookieStore* store = sharedStore.load()) store->StopSaving();
}


}  // namespace korvane::net
