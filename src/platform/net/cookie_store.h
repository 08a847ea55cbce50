#pragma once
// The process's one cookie store. Every request of the internet layer,
// FetchPage, FetchBytes and the HTML viewers send and receive through it; the
// login browser syncs into it with Add and List.
//
// Cookies with an expiry are written to a file of the user's data directory
// (mode 0600, replaced atomically) after changes that touch them, on a saving
// thread of the store's own: all cookies of one answer are stored together
// and saved once, and no caller waits for the disk. Session cookies live for
// the run. Cookie values are never logged.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/background_saver.h"
#include "platform/text/text.h"

namespace korvane::net {

struct AddressParts;

struct Cookie {
  Text name;
  Text value;
  // Lower case. A leading "." means the cookie also goes to subdomains (it came
  // with a Domain attribute); without it only the exact host gets it.
  Text domain;
  Text path = "/";
  std::int64_t expires = 0;  // Unix seconds; 0: a session cookie
  bool secure = false;
  bool httpOnly = false;

  bool IsSession() const { return expires == 0; }
  friend bool operator==(const Cookie&, const Cookie&) = default;
};

// A Set-Cookie value (without the header name) as received from `address`;
// nullopt when a browser would reject it (no name, a Domain that does not
// cover the host, control bytes, too long). `now` in Unix seconds.
std::optional<Cookie> ParseSetCookie(const Text& address, std::string_view setCookie,
                                     std::int64_t now);

// The checks a cookie from outside (the login browser, the file) must pass
// before it may reach a header or the file; the domain comes back in lower case.
std::optional<Cookie> Sanitised(Cookie cookie);

std::int64_t NowSeconds();

// An HTTP date as cookies write it ("Wed, 09 Jun 2021 10:18:14 GMT" and the
// older forms); nullopt when unreadable.
std::optional<std::int64_t> ParseCookieDate(std::string_view date);

class CookieStore {
 public:
  // `file` empty: nothing is persisted.
  explicit CookieStore(std::string file = {});
  ~CookieStore();  // runs a pending save
  CookieStore(const CookieStore&) = delete;
  CookieStore& operator=(const CookieStore&) = delete;

  // A Set-Cookie value received from `address`. An expiry in the past deletes
  // the cookie. False when the cookie was rejected.
  bool Add(const Text& address, std::string_view setCookie);
  // Every Set-Cookie value of one answer, stored as one change (one save,
  // one call of each listener). Gives how many were accepted.
  std::size_t AddAll(const Text& address, const std::vector<Text>& setCookies);
  // A cookie as another store holds it (the login browser). False when rejected.
  bool Add(const Cookie& cookie);
  // Every live cookie, oldest first.
  std::vector<Cookie> List() const;
  // The Cookie header value for a request of `address` (empty when none).
  Text CookieHeaderFor(const Text& address) const;
  // The same for an address the caller has split already.
  Text CookieHeaderFor(const AddressParts& address) const;
  void Clear();

  // Counts every change; a syncing peer compares it.
  std::uint64_t Version() const;
  // Called after every change, on the thread that made it, outside the
  // store's lock. Returns an id for RemoveListener.
  int AddListener(std::function<void()> listener);
  void RemoveListener(int id);

  // The persistent file. UseFile switches files without loading or saving
  // (a save asked for before goes to the old file).
  void UseFile(std::string file);
  std::string File() const;
  // Merges the file's unexpired cookies into the store, and removes the
  // temporaries an interrupted save left beside it. A missing file is an
  // empty one; unreadable lines are skipped, and of a file larger than
  // kMaxFileBytes (an older build kept more) only its newest end is read, as
  // far as the bound goes: the store would drop the oldest ones anyway. A
  // cookie the store holds already stays as it is (it is the newer). False
  // when the file exists but could not be read at all: it may hold the
  // member's login, so the store leaves it alone until a later Load or Save
  // reads it.
  bool Load();
  // Writes the persistent cookies now: a temporary file of mode 0600 renamed
  // over the old one. A file that could not be read is read again first and
  // replaced only once that succeeds. False when the file could not be
  // written or is kept.
  bool Save();
  // Returns once the saves asked for so far have run.
  void Flush();
  // Runs a pending save and ends the saving thread; later changes save at
  // once on the thread that makes them (the process is exiting).
  void StopSaving();
  // Files written so far.
  std::uint64_t Saves() const;

  static constexpr std::size_t kMaxCookies = 3000;
  static constexpr std::size_t kMaxCookiesPerHost = 180;
  static constexpr std::size_t kMaxCookieBytes = 4096;  // name + value
  // The file's bound. The store keeps no more cookies than fit in it (the
  // oldest go first), so that every file it writes loads back whole.
  static constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;

 private:
  // Under mutex_. Returns whether anything changed; `persistentTouched` is set
  // when a cookie with an expiry was added, replaced or removed.
  bool InsertLocked(const Cookie& cookie, std::int64_t now, bool& persistentTouched);
  // The cookie of the same name, domain and path, or end().
  std::vector<Cookie>::iterator FindLocked(const Cookie& cookie);
  // Drops the oldest cookies but the one at `keep` until the file's lines fit.
  void FitFileBoundLocked(std::size_t keep, bool& persistentTouched);
  void PurgeExpiredLocked(std::int64_t now) const;
  void Changed(bool persistentTouched);
  bool KeepsFile() const;

  // The bytes of a cookie's line in the file, and what all lines may take
  // beside the file's header (cookie_file.cpp, beside the writer).
  static std::size_t FileLineBytes(const Cookie& cookie);
  static const std::size_t kMaxLineBytes;

  mutable std::mutex mutex_;  // the cookies, the version, the listeners, the file name
  mutable std::vector<Cookie> cookies_;  // oldest first; expired ones purged lazily
  mutable std::size_t lineBytes_ = 0;    // FileLineBytes of every cookie held
  std::uint64_t version_ = 0;
  std::map<int, std::function<void()>> listeners_;
  int nextListener_ = 1;
  std::string file_;

  bool keepFile_ = false;  // under mutex_: the file could not be read

  std::mutex saveMutex_;  // one writer of the file at a time
  std::string lastSaved_;
  std::atomic<std::uint64_t> saves_{0};
  BackgroundSaver saver_{[this] { Save(); }};  // last: its thread stops before the rest goes
};

// The store of this process: its file is $XDG_DATA_HOME/korvane/cookies
// (default ~/.local/share/korvane/cookies), loaded on first use.
CookieStore& SharedCookies();
// The shared store's pending save runs and its saving thread ends, when the
// store exists (the exit of the process).
void StopSharedCookieSaving();
// The shared store's file (a system path); empty without a home folder.
std::string DefaultCookieFile();

}  // namespace korvane::net
