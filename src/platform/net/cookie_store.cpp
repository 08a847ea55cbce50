#include "platform/net/cookie_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/net/curl_handles.h"

namespace korvane::net {

namespace {

constexpr char kFileHeader[] = "# Korvane cookies: domain path secure httponly expires name value\n";
constexpr std::size_t kMaxFileBytes = 8u << 20;

std::int64_t NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

bool Expired(const Cookie& cookie, std::int64_t now) {
  return !cookie.IsSession() && cookie.expires <= now;
}

bool DomainMatches(const Text& cookieDomain, const Text& host) {
  if (!cookieDomain.empty() && cookieDomain.front() == '.') {
    std::string_view domain(cookieDomain.data() + 1, cookieDomain.size() - 1);
    if (host == domain) return true;
    return host.size() > cookieDomain.size() &&
           host.compare(host.size() - cookieDomain.size(), Text::npos, cookieDomain) == 0;
  }
  return host == cookieDomain;
}

bool PathMatches(const Text& cookiePath, const Text& requestPath) {
  if (requestPath == cookiePath) return true;
  if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0) return false;
  return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

// The checks a cookie from outside (the login browser, the file) must pass
// before it may reach a header or the file.
std::optional<Cookie> Sanitised(Cookie cookie) {
  if (cookie.name.empty() || cookie.domain.empty() ||
      cookie.name.find_first_of("=;") != Text::npos || cookie.value.find(';') != Text::npos ||
      cookie.name.size() + cookie.value.size() > CookieStore::kMaxCookieBytes) {
    return std::nullopt;
  }
  for (const Text* field : {&cookie.name, &cookie.value, &cookie.domain, &cookie.path}) {
    if (HasControlBytes(*field)) return std::nullopt;
  }
  if (cookie.name.find(' ') != Text::npos || cookie.domain.find(' ') != Text::npos) {
    return std::nullopt;
  }
  cookie.domain = ToLowerCase(cookie.domain);
  if (cookie.path.empty() || cookie.path.front() != '/') cookie.path = Text(1, '/');
  if (cookie.expires < 0) cookie.expires = 1;
  return cookie;
}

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

bool MakeDirectories(const std::string& directory) {
  for (std::size_t pos = 1; pos <= directory.size(); ++pos) {
    if (pos != directory.size() && directory[pos] != '/') continue;
    std::string prefix = directory.substr(0, pos);
    // Only the folders created here get 0700; existing ones are left alone.
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A login is a secret at rest: the file is created 0600 and only ever
// replaced whole, so a crash leaves either the old or the new file.
bool ReplaceFileAtomically(const std::string& file, const std::string& data) {
  auto slash = file.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(file.substr(0, slash))) {
    return false;
  }
  std::string temp = file + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), file.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

CookieStore::CookieStore(std::string file) : file_(std::move(file)) {}

void CookieStore::PurgeExpiredLocked(std::int64_t now) const {
  std::erase_if(cookies_, [now](const Cookie& c) { return Expired(c, now); });
}

bool CookieStore::InsertLocked(const Cookie& cookie, std::int64_t now, bool& persistentTouched) {
  auto same = std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& c) {
    return c.name == cookie.name && c.domain == cookie.domain && c.path == cookie.path;
  });
  const bool expired = Expired(cookie, now);
  if (same != cookies_.end()) {
    if (*same == cookie) return false;
    persistentTouched = persistentTouched || !same->IsSession() || !cookie.IsSession();
    if (expired) {
      cookies_.erase(same);
    } else {
      *same = cookie;  // keeps its place: a replaced cookie keeps its age
    }
    return true;
  }
  if (expired) return false;
  cookies_.push_back(cookie);
  persistentTouched = persistentTouched || !cookie.IsSession();
  if (cookies_.size() > kMaxCookies) {
    persistentTouched = persistentTouched || !cookies_.front().IsSession();
    cookies_.erase(cookies_.begin());
  }
  return true;
}

void CookieStore::Changed(bool persistentTouched) {
  std::vector<std::function<void()>> listeners;
  bool persist = false;
  {
    std::lock_guard lock(mutex_);
    ++version_;
    for (auto& [id, listener] : listeners_) listeners.push_back(listener);
    persist = persistentTouched && !file_.empty();
  }
  if (persist) Save();
  for (auto& listener : listeners) listener();
}

bool CookieStore::Add(const Text& address, std::string_view setCookie) {
  const std::int64_t now = NowSeconds();
  auto cookie = ParseSetCookie(address, setCookie, now);
  if (!cookie) return false;
  bool touched = false, changed = false;
  {
    std::lock_guard lock(mutex_);
    changed = InsertLocked(*cookie, now, touched);
  }
  if (changed) Changed(touched);
  return true;
}

bool CookieStore::Add(const Cookie& cookie) {
  auto clean = Sanitised(cookie);
  if (!clean) return false;
  bool touched = false, changed = false;
  {
    std::lock_guard lock(mutex_);
    changed = InsertLocked(*clean, NowSeconds(), touched);
  }
  if (changed) Changed(touched);
  return true;
}

std::vector<Cookie> CookieStore::List() const {
  std::lock_guard lock(mutex_);
  PurgeExpiredLocked(NowSeconds());
  return cookies_;
}

Text CookieStore::CookieHeaderFor(const Text& address) const {
  auto parts = SplitAddress(address);
  if (!parts) return {};
  std::vector<const Cookie*> matches;
  std::lock_guard lock(mutex_);
  PurgeExpiredLocked(NowSeconds());
  for (const Cookie& c : cookies_) {
    if (c.secure && !parts->secure()) continue;
    if (DomainMatches(c.domain, parts->host) && PathMatches(c.path, parts->path)) {
      matches.push_back(&c);
    }
  }
  // Longer paths first, then older cookies first, as browsers send them.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const Cookie* a, const Cookie* b) { return a->path.size() > b->path.size(); });
  Text header;
  for (const Cookie* c : matches) {
    if (!header.empty()) header += "; ";
    header += c->name + "=" + c->value;
  }
  return header;
}

void CookieStore::Clear() {
  bool touched = false;
  {
    std::lock_guard lock(mutex_);
    touched = std::any_of(cookies_.begin(), cookies_.end(), [](const Cookie& c) { return !c.IsSession(); });
    cookies_.clear();
  }
  Changed(touched);
}

std::uint64_t CookieStore::Version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

int CookieStore::AddListener(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  int id = nextListener_++;
  listeners_[id] = std::move(listener);
  return id;
}

void CookieStore::RemoveListener(int id) {
  std::lock_guard lock(mutex_);
  listeners_.erase(id);
}

void CookieStore::UseFile(std::string file) {
  std::lock_guard saveLock(saveMutex_);
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
  lastSaved_.clear();
}

std::string CookieStore::File() const {
  std::lock_guard lock(mutex_);
  return file_;
}

bool CookieStore::Load() {
  const std::string file = File();
  if (file.empty()) return true;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  std::string data;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::size_t>(info.st_size) <= kMaxFileBytes;
  if (ok) {
    char buffer[8192];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0 || data.size() + static_cast<std::size_t>(n) > kMaxFileBytes) break;
      data.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (!ok) return false;

  const std::int64_t now = NowSeconds();
  bool changed = false, touched = false;
  {
    std::lock_guard lock(mutex_);
    std::size_t start = 0;
    while (start < data.size()) {
      auto end = data.find('\n', start);
      if (end == std::string::npos) end = data.size();
      std::string_view line(data.data() + start, end - start);
      start = end + 1;
      if (line.empty() || line.front() == '#') continue;
      if (auto cookie = ParseLine(line)) changed = InsertLocked(*cookie, now, touched) || changed;
    }
  }
  // What came from the file need not be written back.
  if (changed) Changed(false);
  return true;
}

bool CookieStore::Save() {
  std::lock_guard saveLock(saveMutex_);
  std::string file, data;
  {
    std::lock_guard lock(mutex_);
    if (file_.empty()) return false;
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
  if (!ReplaceFileAtomically(file, data)) return false;
  lastSaved_ = std::move(data);
  return true;
}

std::string DefaultCookieFile() {
  std::string base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  return base + "/korvane/cookies";
}

CookieStore& SharedCookies() {
  // Never destroyed: an abandoned worker may still store a cookie while the
  // process exits.
  static CookieStore* store = [] {
    auto* created = new CookieStore(DefaultCookieFile());
    created->Load();
    return created;
  }();
  return *store;
}

}  // namespace korvane::net
