/*
 * Holds the cookies in one vector, oldest first, under mutex_, with lineBytes_ kept equal to the
 * file lines they would take. Add, AddAll and Add(Cookie) insert through InsertLocked under the
 * lock, then call Changed outside it, which bumps the version, asks the saver for a save when a
 * cookie with an expiry was touched, and calls the listeners. Eviction keeps the per-host, total
 * and file bounds; readers purge expired cookies first.
 */
#include "platform/net/cookie_store.h"

#include <algorithm>
#include <ctime>

#include "platform/net/curl_handles.h"

namespace korvane::net {

namespace {

// Session cookies never expire here; an expiry equal to now already counts as past.
bool Expired(const Cookie& cookie, std::int64_t now) {
  return !cookie.IsSession() && cookie.expires <= now;
}

// The host a cookie counts against: its domain without the leading dot.
std::string_view HostOf(const Cookie& cookie) {
  std::string_view domain = cookie.domain;
  if (!domain.empty() && domain.front() == '.') domain.remove_prefix(1);
  return domain;
}

bool DomainMatches(const Text& cookieDomain, const Text& host) {
  // ".a.com" matches "a.com" and "x.a.com" but not "ba.com", since the suffix compared keeps its
  // dot.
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
  // "/a" matches "/a/b" but not "/ab"; "/a/" matches "/a/b". The index is in range: a passing
  // prefix test on unequal strings means requestPath is longer. Sanitised keeps cookiePath
  // non-empty for back().
  return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

}  // namespace

std::int64_t NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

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
  // A negative expiry becomes 1, a past time, so it deletes rather than turning into a session
  // cookie, which 0 would mean.
  if (cookie.expires < 0) cookie.expires = 1;
  return cookie;
}

CookieStore::CookieStore(std::string file) : file_(std::move(file)) {}

CookieStore::~CookieStore() { saver_.Stop(); }

void CookieStore::PurgeExpiredLocked(std::int64_t now) const {
  std::erase_if(cookies_, [this, now](const Cookie& c) {
    if (!Expired(c, now)) return false;
    // The purge runs in const readers through the mutable members, and keeps lineBytes_ in step
    // with what it drops.
    lineBytes_ -= FileLineBytes(c);
    return true;
  });
}

std::vector<Cookie>::iterator CookieStore::FindLocked(const Cookie& cookie) {
  return std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& c) {
    return c.name == cookie.name && c.domain == cookie.domain && c.path == cookie.path;
  });
}

bool CookieStore::InsertLocked(const Cookie& cookie, std::int64_t now, bool& persistentTouched) {
  auto same = FindLocked(cookie);
  const bool expired = Expired(cookie, now);
  if (same != cookies_.end()) {
    // An identical cookie changes nothing, so no save and no listener call follow.
    if (*same == cookie) return false;
    persistentTouched = persistentTouched || !same->IsSession() || !cookie.IsSession();
    lineBytes_ -= FileLineBytes(*same);
    // A replacement with a past expiry is how a site deletes a cookie.
    if (expired) {
      cookies_.erase(same);
      return true;
    }
    *same = cookie;  // keeps its place: a replaced cookie keeps its age
    lineBytes_ += FileLineBytes(cookie);
    // The replaced cookie at its old index is spared while older ones go to meet the file bound.
    FitFileBoundLocked(static_cast<std::size_t>(same - cookies_.begin()), persistentTouched);
    return true;
  }
  // A new cookie already expired is not stored and counts as no change.
  if (expired) return false;
  cookies_.push_back(cookie);
  lineBytes_ += FileLineBytes(cookie);
  persistentTouched = persistentTouched || !cookie.IsSession();
  // Beyond a bound the oldest goes, as browsers do: first of the same host,
  // then of all, so that one site cannot crowd out every other.
  const std::string_view host = HostOf(cookie);
  std::size_t sameHost = 0;
  auto oldestOfHost = cookies_.end();
  for (auto it = cookies_.begin(); it != cookies_.end(); ++it) {
    if (HostOf(*it) != host) continue;
    // The first one of the host met is its oldest, since new cookies are only ever pushed to the
    // back.
    if (sameHost++ == 0) oldestOfHost = it;
  }
  auto evicted = cookies_.end();
  // The per-host bound is checked first; one insert adds one cookie, so one eviction restores
  // either bound. The evicted cookie is never the new one: past either bound, the oldest sits
  // before it.
  if (sameHost > kMaxCookiesPerHost) {
    evicted = oldestOfHost;
  } else if (cookies_.size() > kMaxCookies) {
    evicted = cookies_.begin();
  }
  if (evicted != cookies_.end()) {
    persistentTouched = persistentTouched || !evicted->IsSession();
    lineBytes_ -= FileLineBytes(*evicted);
    cookies_.erase(evicted);
  }
  // The new cookie is still last after any eviction, so it is the one kept.
  FitFileBoundLocked(cookies_.size() - 1, persistentTouched);
  return true;
}

void CookieStore::Changed(bool persistentTouched) {
  // Listeners are copied under the lock and called outside it, so a listener may call back into
  // the store without locking mutex_ twice.
  std::vector<std::function<void()>> listeners;
  bool persist = false;
  {
    std::lock_guard lock(mutex_);
    ++version_;
    for (auto& [id, listener] : listeners_) listeners.push_back(listener);
    persist = persistentTouched && !file_.empty();
  }
  if (persist) saver_.Request();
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
  // True is returned for an accepted cookie even when it was identical and changed nothing.
  if (changed) Changed(touched);
  return true;
}

std::size_t CookieStore::AddAll(const Text& address, const std::vector<Text>& setCookies) {
  const std::int64_t now = NowSeconds();
  std::vector<Cookie> parsed;
  parsed.reserve(setCookies.size());
  for (const Text& setCookie : setCookies) {
    if (auto cookie = ParseSetCookie(address, setCookie, now)) parsed.push_back(std::move(*cookie));
  }
  bool touched = false, changed = false;
  {
    std::lock_guard lock(mutex_);
    for (const Cookie& cookie : parsed) changed = InsertLocked(cookie, now, touched) || changed;
  }
  if (changed) Changed(touched);
  // Counts accepted values, identical ones included, whether or not anything changed.
  return parsed.size();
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
  return parts ? CookieHeaderFor(*parts) : Text();
}

Text CookieStore::CookieHeaderFor(const AddressParts& address) const {
  std::vector<const Cookie*> matches;
  std::lock_guard lock(mutex_);
  PurgeExpiredLocked(NowSeconds());
  for (const Cookie& c : cookies_) {
    // Secure cookies go only to secure addresses.
    if (c.secure && !address.secure()) continue;
    if (DomainMatches(c.domain, address.host) && PathMatches(c.path, address.path)) {
      matches.push_back(&c);
    }
  }
  // Longer paths first, then older cookies first, as browsers send them.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const Cookie* a, const Cookie* b) { return a->path.size() > b->path.size(); });
  // Path "/x" with b=2 and path "/" with a=1, for "/x/y", give "b=2; a=1".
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
    lineBytes_ = 0;
  }
  // Called even on an empty store, so the version and listeners always move; a save is asked only
  // when a persistent cookie was dropped.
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
  // Flushed before taking any lock: the saver's thread runs Save, which takes saveMutex_ and then
  // mutex_, so holding them here would block it.
  saver_.Flush();  // what was asked for the old file goes to the old file
  // The same lock order as Save, saveMutex_ before mutex_.
  std::lock_guard saveLock(saveMutex_);
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
  // Cleared so the first save to the new file writes even when its text equals what the old file
  // got.
  lastSaved_.clear();
  keepFile_ = false;
}

void CookieStore::Flush() { saver_.Flush(); }

void CookieStore::StopSaving() { saver_.Stop(); }

std::uint64_t CookieStore::Saves() const { return saves_.load(); }

std::string CookieStore::File() const {
  std::lock_guard lock(mutex_);
  return file_;
}

}  // namespace korvane::net
