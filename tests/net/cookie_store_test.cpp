/*
 * Tests cookie handling end to end. ParseSetCookie and ParseCookieDate are checked against tables,
 * with a fixed clock so Max-Age results are exact. CookieStore is then run in memory: which
 * cookies a request gets and in what order, replacement, change counting and listeners, rejection
 * of unusable cookies, the count limits and use from many threads. The last group gives each store
 * a file in a fresh temporary folder and checks the round trip through Add, Flush or Save, and
 * Load by a fresh store: file mode, skipped lines, the size bound, a file too large to read, and
 * removal of stale temporaries.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <thread>

#include "net_test_support.h"
#include "platform/net/cookie_store.h"

namespace korvane::net {
namespace {

// Passed as the current time to ParseSetCookie, so "Max-Age=60" must come out as kNow + 60
// whatever the real clock says.
constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::int64_t kJune9th2021 = 1'623'233'894;  // Wed, 09 Jun 2021 10:18:14 GMT

// A null expected means the header must be refused.
struct SetCookieCase {
  const char* address;
  const char* setCookie;
  std::optional<Cookie> expected;
};

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "c" + std::string.
Text Numbered(std::string_view prefix, int number, std::string_view suffix = {}) {
  Text text(prefix);
  text += std::to_string(number);
  text += suffix;
  return text;
}

// Argument order follows Cookie's fields; expires 0 is what these tests use for a session cookie.
Cookie Make(Text name, Text value, Text domain, Text path, std::int64_t expires = 0,
            bool secure = false, bool httpOnly = false) {
  return Cookie{std::move(name), std::move(value), std::move(domain), std::move(path), expires, secure,
                httpOnly};
}

TEST(SetCookieTest, ReadsAttributesAsABrowserDoes) {
  // Expectations to note: the default path is the address's directory ("/forum/index.php" gives
  // "/forum"), and a path not starting with "/" falls back to it. The host is lowercased but the
  // path is not. A leading dot in Domain is kept. Max-Age wins over Expires. Max-Age=0 yields 1,
  // an expiry already past, not the session marker 0. An IP address takes only itself as Domain,
  // so "0.0.1" is refused.
  const SetCookieCase cases[] = {
      {"http://www.example.com/forum/index.php", "sid=abc",
       Make("sid", "abc", "www.example.com", "/forum")},
      {"http://www.example.com/forum/index.php", "sid=abc; Path=/; Domain=.example.com; HttpOnly",
       Make("sid", "abc", ".example.com", "/", 0, false, true)},
      {"http://Example.COM/A/b", "x=1; secure", Make("x", "1", "example.com", "/A", 0, true)},
      {"http://h.example.com/", "  spaced = v ; path=/x", Make("spaced", "v", "h.example.com", "/x")},
      {"http://h.example.com/", "a=b=c; path=relative", Make("a", "b=c", "h.example.com", "/")},
      {"http://127.0.0.1:8080/p", "a=1; Domain=127.0.0.1", Make("a", "1", "127.0.0.1", "/")},
      {"http://h.example.com/", "a=1; Expires=Wed, 09 Jun 2021 10:18:14 GMT; Max-Age=60",
       Make("a", "1", "h.example.com", "/", kNow + 60)},
      {"http://h.example.com/", "a=1; expires=Wed, 09-Jun-2021 10:18:14 GMT",
       Make("a", "1", "h.example.com", "/", kJune9th2021)},
      {"http://h.example.com/", "a=1; Max-Age=0", Make("a", "1", "h.example.com", "/", 1)},
      // Refused: another site's domain, a bare suffix, no name, control bytes,
      // an address that is not http, what the cookie file cannot carry.
      {"http://www.example.com/", "sid=abc; Domain=other.com", std::nullopt},
      {"http://www.example.com/", "sid=abc; Domain=com", std::nullopt},
      {"http://127.0.0.1/", "sid=abc; Domain=0.0.1", std::nullopt},
      {"http://h.example.com/", "novalue", std::nullopt},
      {"http://h.example.com/", "=novalue", std::nullopt},
      {"http://h.example.com/", "a=1\r\nX-Injected: y", std::nullopt},
      {"http://h.example.com/", "a=1\tb", std::nullopt},
      {"file:///etc/passwd", "a=1", std::nullopt},
      // A blank inside the name: the cookie file could not give it back.
      {"http://h.example.com/", "si, 0d=abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " <- " + c.setCookie);
    EXPECT_EQ(ParseSetCookie(c.address, c.setCookie, kNow), c.expected);
  }
}

TEST(SetCookieTest, ReadsTheDateFormsServersWrite) {
  // Covers the dashed form with a two-digit year and the asctime form with its space-padded day;
  // the epoch itself must give 0, not a failure.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"Wed, 09 Jun 2021 10:18:14 GMT", kJune9th2021},
      {"Wednesday, 09-Jun-21 10:18:14 GMT", kJune9th2021},
      {"Wed Jun  9 10:18:14 2021", kJune9th2021},
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
      {"Wed, 32 Jun 2021 10:18:14 GMT", std::nullopt},
      {"Wed, 09 Jun 2021 25:18:14 GMT", std::nullopt},
      {"tomorrow", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseCookieDate(text), expected);
  }
}

// Expected order: longer paths first, then age, which is why b=2 comes before a=1, s=3 and d=4.
// "/forumx" must not match path "/forum", and "badexample.com" must not match domain
// "example.com". Domain=example.com reaches the bare host and every subdomain. Secure cookies go
// only over https.
TEST(CookieStoreTest, SendsWhatDomainPathAndSchemeAllowLongestPathFirst) {
  CookieStore store;
  ASSERT_TRUE(store.Add("http://www.example.com/forum/x", "a=1; Path=/"));
  ASSERT_TRUE(store.Add("http://www.example.com/forum/x", "b=2; Path=/forum"));
  ASSERT_TRUE(store.Add("http://www.example.com/forum/x", "s=3; Path=/; Secure"));
  ASSERT_TRUE(store.Add("http://www.example.com/forum/x", "d=4; Domain=example.com; Path=/"));
  ASSERT_TRUE(store.Add("http://other.example.com/", "o=5"));
  const std::pair<const char*, const char*> cases[] = {
      {"http://www.example.com/forum/y", "b=2; a=1; d=4"},
      {"https://www.example.com/forum/y", "b=2; a=1; s=3; d=4"},
      {"http://www.example.com/forumx", "a=1; d=4"},
      {"http://sub.example.com/", "d=4"},
      {"http://other.example.com/", "d=4; o=5"},
      {"http://example.com/", "d=4"},
      {"http://badexample.com/", ""},
  };
  for (const auto& [address, header] : cases) {
    SCOPED_TRACE(address);
    EXPECT_EQ(store.CookieHeaderFor(address), header);
  }
}

// Replacing a=1 with a=3 keeps its original place before b=2, and an Expires in the past removes
// the cookie instead of storing it.
TEST(CookieStoreTest, ReplacesKeepsAgeAndDeletesOnPastExpiry) {
  CookieStore store;
  store.Add("http://h.example.com/", "a=1");
  store.Add("http://h.example.com/", "b=2");
  store.Add("http://h.example.com/", "a=3");
  EXPECT_EQ(store.CookieHeaderFor("http://h.example.com/"), "a=3; b=2");
  store.Add("http://h.example.com/", "a=gone; Expires=Thu, 01 Jan 1970 00:00:01 GMT");
  EXPECT_EQ(store.CookieHeaderFor("http://h.example.com/"), "b=2");
}

// Version goes up once for each real change: the first Add, the Cookie Add and Clear, giving start
// + 3. The repeated identical Add changes nothing. The listener is removed before Clear, so calls
// stays at 2.
TEST(CookieStoreTest, CountsChangesAndTellsListenersOnlyOfRealOnes) {
  CookieStore store;
  int calls = 0;
  const int id = store.AddListener([&] { ++calls; });
  const auto start = store.Version();
  store.Add("http://h.example.com/", "a=1");
  store.Add("http://h.example.com/", "a=1");  // the same cookie again: no change
  EXPECT_EQ(store.Version(), start + 1);
  EXPECT_EQ(calls, 1);
  store.Add(Make("b", "2", "h.example.com", "/"));
  EXPECT_EQ(calls, 2);
  store.RemoveListener(id);
  store.Clear();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(store.Version(), start + 3);
  EXPECT_TRUE(store.List().empty());
}

// Each of these is refused: control bytes in the value, an empty name, "; " in the value and an
// empty domain. None may reach the store.
TEST(CookieStoreTest, RefusesForeignCookiesThatCouldBreakHeadersOrTheFile) {
  CookieStore store;
  EXPECT_FALSE(store.Add(Make("a", "1\nb\t2", "h.example.com", "/")));
  EXPECT_FALSE(store.Add(Make("", "1", "h.example.com", "/")));
  EXPECT_FALSE(store.Add(Make("a", "1; b=2", "h.example.com", "/")));
  EXPECT_FALSE(store.Add(Make("a", "1", "", "/")));
  EXPECT_TRUE(store.List().empty());
}

TEST(CookieStoreTest, DropsTheOldestBeyondItsLimits) {
  // All hosts together: the oldest of all goes.
  CookieStore store;
  // Using one more host than the ratio of the two limits spreads the cookies thinly, so only the
  // overall limit trims. With one cookie over, c0 goes and c1 is first.
  const int hosts = static_cast<int>(CookieStore::kMaxCookies / CookieStore::kMaxCookiesPerHost) + 1;
  for (std::size_t i = 0; i <= CookieStore::kMaxCookies; ++i) {
    const int host = static_cast<int>(i) % hosts;
    store.Add(Make(Numbered("c", static_cast<int>(i)), "v", Numbered("h", host, ".example.com"), "/"));
  }
  auto cookies = store.List();
  ASSERT_EQ(cookies.size(), CookieStore::kMaxCookies);
  EXPECT_EQ(cookies.front().name, "c1");

  // One host: only its own oldest go, the other hosts keep theirs; a cookie
  // for the host's domain counts against the host too.
  CookieStore perHost;
  perHost.Add(Make("other", "v", "elsewhere.example.org", "/"));
  // kMaxCookiesPerHost + 1 cookies alternate between the host and its dotted domain, so together
  // they go one over the host's limit. Only c0 goes, and "other", the older cookie on another
  // host, stays first.
  for (std::size_t i = 0; i <= CookieStore::kMaxCookiesPerHost; ++i) {
    perHost.Add(Make(Numbered("c", static_cast<int>(i)), "v", i % 2 ? ".h.example.com" : "h.example.com", "/"));
  }
  cookies = perHost.List();
  ASSERT_EQ(cookies.size(), CookieStore::kMaxCookiesPerHost + 1);
  EXPECT_EQ(cookies[0].name, "other");
  EXPECT_EQ(cookies[1].name, "c1");
}

TEST(CookieStoreTest, IsSafeToUseFromManyThreads) {
  CookieStore store;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&store, t] {
      const Text address = Numbered("http://h", t, ".example.com/");
      for (int i = 0; i < 150; ++i) {
        store.Add(address, Numbered(Numbered("t", t, "_"), i, "=v"));
        store.CookieHeaderFor(address);
        if (i % 50 == 0) store.List();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // 8 threads each set 150 differently named cookies: all 1200 must be present, none lost to a
  // race.
  EXPECT_EQ(store.List().size(), 1200u);
}

class CookieFileTest : public ::testing::Test {
 protected:
  // The folders in the path don't exist yet, so each store writing the file must create them.
  std::string file_ = testing::MakeTempFolder() + "/nested/korvane/cookies";
};

TEST_F(CookieFileTest, PersistentCookiesSurviveARestartInAPrivateFile) {
  {
    CookieStore store(file_);
    store.Add("http://h.example.com/", "login=secret; Max-Age=3600; Path=/; HttpOnly");
    store.Add("http://h.example.com/", "session=only-this-run");
  }
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  // Only the owner may read or write the file, which holds login values.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  CookieStore restarted(file_);
  ASSERT_TRUE(restarted.Load());
  const auto cookies = restarted.List();
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].name, "login");
  EXPECT_EQ(cookies[0].value, "secret");
  EXPECT_EQ(cookies[0].domain, "h.example.com");
  EXPECT_TRUE(cookies[0].httpOnly);
  // 3600 seconds were asked for; 3000 leaves slack for time spent in the test.
  EXPECT_GT(cookies[0].expires, std::time(nullptr) + 3000);

  // A deletion reaches the file too.
  restarted.Add("http://h.example.com/", "login=; Max-Age=0; Path=/");
  restarted.Flush();
  CookieStore again(file_);
  ASSERT_TRUE(again.Load());
  EXPECT_TRUE(again.List().empty());
}

TEST_F(CookieFileTest, SkipsBrokenAndExpiredLinesAndKeepsTheRest) {
  // Flush writes the valid line first, so the lines appended below follow a real one.
  CookieStore writer(file_);
  writer.Add("http://h.example.com/", "keep=1; Max-Age=3600");
  writer.Flush();
  {
    std::ofstream out(file_, std::ios::app);
    // Broken lines: one with no tabs, a non-numeric expiry, an expiry of 1000 (long past), and too
    // few fields. Only "keep" may load.
    out << "garbage without tabs\n"
        << "h.example.com\t/\t0\t0\tnot-a-number\tx\t1\n"
        << "h.example.com\t/\t0\t0\t1000\told\t1\n"
        << "h.example.com\t/\t0\t0\n";
  }
  CookieStore reader(file_);
  ASSERT_TRUE(reader.Load());
  const auto cookies = reader.List();
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].name, "keep");
}

TEST_F(CookieFileTest, AMissingFileIsAnEmptyStore) {
  CookieStore store(file_ + "-missing");
  EXPECT_TRUE(store.Load());
  EXPECT_TRUE(store.List().empty());
}

// A line of the file as the store writes it, for a cookie of h<host>.example.com
// with `valueBytes` bytes of value.
std::string FileLine(int host, const std::string& name, std::size_t valueBytes) {
  // Seven tab-separated fields as the store writes them: domain, path, two zero fields, expiry,
  // name and value. An expiry of 9999999999 stays in the future.
  return Numbered("h", host, ".example.com") + "\t/\t0\t0\t9999999999\t" + name + "\t" +
         std::string(valueBytes, 'v') + "\n";
}

TEST_F(CookieFileTest, AStoreFullOfLargeCookiesSavesAFileThatLoadsWhole) {
  // Frames of many hosts each setting the largest cookies the store takes:
  // more than the file may hold. The oldest go, the newest are all kept.
  CookieStore store;
  const std::int64_t expires = NowSeconds() + 3600;
  const int hosts = 17;
  // Every cookie is the largest allowed: name plus value make kMaxCookieBytes, spread over 17
  // hosts, more bytes than kMaxFileBytes. The session cookie added after pushes the count over, so
  // the oldest goes.
  for (int i = 0; i < static_cast<int>(CookieStore::kMaxCookies); ++i) {
    const Text name = Numbered("c", i);
    ASSERT_TRUE(store.Add(Make(name, Text(CookieStore::kMaxCookieBytes - name.size(), 'v'),
                               Numbered("h", i % hosts, ".example.com"), "/", expires)));
  }
  store.Add(Make("session", "s", "h0.example.com", "/"));
  const auto kept = store.List();
  ASSERT_FALSE(kept.empty());
  EXPECT_NE(kept.front().name, "c0");
  // The newest persistent cookie is second to last, since the session cookie was added after it.
  EXPECT_EQ(kept[kept.size() - 2].name, Numbered("c", static_cast<int>(CookieStore::kMaxCookies) - 1));
  EXPECT_EQ(kept.back().name, "session");

  store.UseFile(file_);
  ASSERT_TRUE(store.Save());
  EXPECT_LE(std::filesystem::file_size(file_), CookieStore::kMaxFileBytes);
  CookieStore restarted(file_);
  ASSERT_TRUE(restarted.Load());
  auto persistent = kept;
  // The session cookie is not written to the file, so the reload must match the kept list without
  // it.
  persistent.pop_back();
  EXPECT_TRUE(restarted.List() == persistent);

  // A cookie that grows in place makes room too: the oldest of the others go.
  ASSERT_TRUE(store.Add(Make("tiny", "t", "h1.example.com", "/", expires)));
  const Text oldest = store.List().front().name;
  // "tiny" is 4 bytes, so this value makes the cookie exactly kMaxCookieBytes. Growing in place
  // must push out the oldest other cookie, and "tiny" stays last as the newest.
  const Text grown(CookieStore::kMaxCookieBytes - 4, 'w');
  ASSERT_TRUE(store.Add(Make("tiny", grown, "h1.example.com", "/", expires)));
  const auto after = store.List();
  EXPECT_NE(after.front().name, oldest);
  EXPECT_EQ(after.back().name, "tiny");
  EXPECT_EQ(after.back().value, grown);
  ASSERT_TRUE(store.Save());
  EXPECT_LE(std::filesystem::file_size(file_), CookieStore::kMaxFileBytes);
}

TEST_F(CookieFileTest, AFileReadInPartIsReplacedWithWhatTheStoreKept) {
  std::filesystem::create_directories(file_.substr(0, file_.rfind('/')));
  // An older build wrote more than the file may hold; the login came last.
  std::string oversized;
  // Grows past the bound by more than 1 MiB, so a file even slightly over the limit is not what is
  // being tested. "login" is the very last line.
  for (int i = 0; oversized.size() <= CookieStore::kMaxFileBytes + (1u << 20); ++i) {
    oversized += FileLine(i % 17, Numbered("c", i), 4000);
  }
  oversized += FileLine(0, "login", 10);
  struct Case {
    const char* name;
    std::string content;
    std::vector<Text> loaded;  // some of the names that must come back
    std::vector<Text> dropped;
  };
  // A line with a zero byte is dropped while its neighbours load. In the oversized file, the test
  // expects the last line (login) to load and the first (c0) to be dropped.
  const Case cases[] = {
      {"a zero byte in a line", FileLine(1, "good", 1) + "h1.example.com\t/\t0\t0\t9999999999\tz\t" + '\0' + "\n" +
                                    FileLine(1, "after", 1),
       {"good", "after"}, {"z"}},
      {"larger than the bound", oversized, {"login"}, {"c0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out(file_, std::ios::binary | std::ios::trunc);
      out << c.content;
    }
    CookieStore store(file_);
    EXPECT_TRUE(store.Load());
    auto names = [](const std::vector<Cookie>& cookies) {
      std::set<Text> out;
      for (const Cookie& cookie : cookies) out.insert(cookie.name);
      return out;
    };
    const auto loaded = names(store.List());
    for (const Text& name : c.loaded) EXPECT_EQ(loaded.count(name), 1u) << name;
    for (const Text& name : c.dropped) EXPECT_EQ(loaded.count(name), 0u) << name;

    // The next change saves: the file then holds what the store kept.
    ASSERT_TRUE(store.Add("http://h1.example.com/", "new=1; Max-Age=3600"));
    store.Flush();
    EXPECT_LE(std::filesystem::file_size(file_), CookieStore::kMaxFileBytes);
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    CookieStore restarted(file_);
    ASSERT_TRUE(restarted.Load());
    EXPECT_TRUE(restarted.List() == store.List());
  }
}

TEST_F(CookieFileTest, AFileThatCannotBeReadIsKeptUntilItCanBe) {
  std::filesystem::create_directories(file_.substr(0, file_.rfind('/')));
  // Larger than any file the program reads: it may still be the member's
  // login, so no save replaces it.
  {
    std::ofstream(file_, std::ios::binary) << "x";
  }
  // 64 MiB plus one byte (67,108,865), reached by resizing a 1-byte file rather than writing that
  // much.
  std::filesystem::resize_file(file_, (std::uintmax_t{64} << 20) + 1);
  CookieStore store(file_);
  EXPECT_FALSE(store.Load());
  ASSERT_TRUE(store.Add("http://h1.example.com/", "new=1; Max-Age=3600"));
  // While the file could not be read, Save reports failure and Flush must leave it untouched: the
  // size check below proves nothing was written over it.
  EXPECT_FALSE(store.Save());
  store.Flush();
  EXPECT_EQ(std::filesystem::file_size(file_), (std::uintmax_t{64} << 20) + 1);

  // Once it reads again, the next save takes in its cookies, keeps what the
  // store set since, and replaces it.
  {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    // The file's "new" has value "vvvvv", but the store's own new=1 must win. "login" with "vvv"
    // comes from the file, and "more" comes from the store.
    out << FileLine(1, "login", 3) << FileLine(1, "new", 5);
  }
  ASSERT_TRUE(store.Add("http://h1.example.com/", "more=2; Max-Age=3600"));
  store.Flush();
  CookieStore restarted(file_);
  ASSERT_TRUE(restarted.Load());
  std::map<Text, Text> values;
  for (const Cookie& cookie : restarted.List()) values[cookie.name] = cookie.value;
  EXPECT_EQ(values, (std::map<Text, Text>{{"login", "vvv"}, {"new", "1"}, {"more", "2"}}));
}

TEST_F(CookieFileTest, TemporariesOfAnInterruptedSaveAreRemovedAtLoad) {
  const std::string folder = file_.substr(0, file_.rfind('/'));
  std::filesystem::create_directories(folder);
  // The child exits at once and is reaped, so its pid names no running process. A temporary
  // carrying that pid looks like one left by an interrupted save.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string stale[] = {folder + "/.cookies." + std::to_string(child) + "-0-1.tmp",
                               folder + "/cookies.Ab3xYz"};
  for (const std::string& path : stale) std::ofstream(path) << "secret";
  std::ofstream(folder + "/cookies.txt") << "not ours";

  CookieStore store(file_);
  EXPECT_TRUE(store.Load());
  for (const std::string& path : stale) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  // Another file that only shares the "cookies" prefix must survive the cleanup.
  EXPECT_TRUE(std::filesystem::exists(folder + "/cookies.txt"));
}

}  // namespace
}  // namespace korvane::net
