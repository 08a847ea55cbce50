// The page parser seen from the program: a parser that crashes, works or
// takes memory without end, answers garbage or too much, ends or says
// nothing fails the page it was given, with one line in the log, and is
// gone; the program goes on and the next page gets a parser that works.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/html/page_loader.h"
#include "support/child_processes.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcesses;

constexpr char kPage[] = "http://bbs.example/home.php?mod=space";

net::Response Serve(const net::Request& request) {
  net::Response response;
  response.ok = true;
  response.status = 200;
  response.effectiveUrl = request.url;
  response.rawHeaders = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\n\r\n";
  const std::string page = "<title>题</title><p>正文</p>";
  response.body.assign(page.begin(), page.end());
  return response;
}

// The fake parser under the name that picks what it does.
class FakeParsers : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("korvane-fake-parsers-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Fake(const std::string& mode) {
    const auto link = folder_ / ("fake-page-parser-" + mode);
    if (!std::filesystem::exists(link)) std::filesystem::create_symlink(KORVANE_FAKE_PAGE_PARSER, link);
    return link.string();
  }
  std::string File(const std::string& name, const std::string& content, std::filesystem::perms perms) {
    const auto path = folder_ / name;
    std::ofstream(path) << content;
    std::filesystem::permissions(path, perms);
    return path.string();
  }

  std::filesystem::path folder_;
};

struct Loaded {
  LoadedPage page;
  std::string log;
  std::chrono::steady_clock::duration took;
};

Loaded Load(const PageParserOptions& parser, const std::function<bool()>& cancelled = [] { return false; }) {
  LoadLimits limits;
  limits.render.parser = parser;
  ::testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  LoadedPage page = LoadPage(kPage, limits, Serve, cancelled);
  const auto took = std::chrono::steady_clock::now() - start;
  return {std::move(page), ::testing::internal::GetCapturedStderr(), took};
}

// Where the reader may look for what went wrong: one line, with the address.
void ExpectOneLogLine(const std::string& log, const std::string& reason) {
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find(kPage), std::string::npos) << log;
  EXPECT_NE(log.find(reason), std::string::npos) << log;
}

void ExpectTheNextPageParsed() {
  const Loaded next = Load(PageParserOptions{});
  EXPECT_TRUE(next.page.answered);
  EXPECT_TRUE(next.page.top->InnerText() == "正文") << GbkToUtf8(next.page.top->InnerText()) << next.log;
}

TEST_F(FakeParsers, EachFailsThePageAndIsGone) {
  const struct Case {
    const char* mode;
    const char* reason;
    std::chrono::milliseconds cpu = 300ms;
    std::chrono::milliseconds deadline = 20s;
  } cases[] = {
      {"crash", "signal 11"},
      {"loop", "CPU time"},
      // Time enough to reach the memory bound: the kernel's (the parser
      // aborts), or under AddressSanitizer the program's.
      {"hog", "", 20s},
      {"garbage", "not a page tree"},
      {"flood", "larger than"},
      {"exit", "exit code 3"},
      {"silent", "longer than", 300ms, 500ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PageParserOptions parser;
    parser.executable = Fake(c.mode);
    parser.cpuPerPage = c.cpu;
    parser.deadline = c.deadline;
    parser.memory = 256u << 20;
    const Loaded loaded = Load(parser);
    EXPECT_FALSE(loaded.page.answered);
    EXPECT_FALSE(loaded.page.top->HasRootElement());
    ExpectOneLogLine(loaded.log, c.reason);
    EXPECT_LT(loaded.took, 15s);
    EXPECT_EQ(ChildProcesses(), std::vector<pid_t>{});
    ExpectTheNextPageParsed();
  }
}

// The one clear message of a parser that cannot be had, for every page.
TEST_F(FakeParsers, AMissingOrBrokenParserFailsEveryPageWithOneClearMessage) {
  const struct Case {
    const char* name;
    std::string executable;
    const char* reason;
  } cases[] = {
      {"missing", (folder_ / "korvane-page-parser").string(), "No such file or directory"},
      {"not executable", File("plain", "#!/bin/sh\n", std::filesystem::perms::owner_read), "Permission denied"},
      {"not a program", File("junk", "\x7f" "ELF junk", std::filesystem::perms::owner_all), "Exec format error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageParserOptions parser;
    parser.executable = c.executable;
    for (int page = 0; page < 2; ++page) {
      const Loaded loaded = Load(parser);
      EXPECT_FALSE(loaded.page.answered);
      ExpectOneLogLine(loaded.log, "the page parser " + c.executable + " cannot be started: " + c.reason);
    }
    EXPECT_EQ(ChildProcesses(), std::vector<pid_t>{});
  }
  ExpectTheNextPageParsed();
}

// Called off (a newer navigation, the exit), a parse ends at once and takes
// its parser with it.
TEST_F(FakeParsers, AParseCalledOffEndsItsParserAtOnce) {
  PageParserOptions parser;
  parser.executable = Fake("loop");
  parser.cpuPerPage = 60s;
  const auto start = std::chrono::steady_clock::now();
  const Loaded loaded = Load(parser, [start] { return std::chrono::steady_clock::now() - start > 200ms; });
  EXPECT_FALSE(loaded.page.answered);
  EXPECT_EQ(loaded.log, "") << "a page called off is no failure";
  EXPECT_LT(loaded.took, 2s);
  EXPECT_EQ(ChildProcesses(), std::vector<pid_t>{});
}

// One parser serves page after page; one that ended between two pages,
// whatever ended it, is replaced without failing the next.
TEST(PageParser, ServesPageAfterPageAndIsReplacedWhenItEndsBetweenThem) {
  ExpectTheNextPageParsed();
  const std::vector<pid_t> first = ChildProcesses();
  ASSERT_EQ(first.size(), 1u);
  ExpectTheNextPageParsed();
  EXPECT_EQ(ChildProcesses(), first);
  kill(first[0], SIGKILL);
  std::this_thread::sleep_for(50ms);
  ExpectTheNextPageParsed();
  const std::vector<pid_t> second = ChildProcesses();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second, first);
}

// The real parser on a page that takes more memory than it is given: the
// kernel's bound ends it (or, under AddressSanitizer, the program's), and
// the log says which bound it was.
TEST(PageParser, APageThatTakesMoreMemoryThanGivenFailsSayingSo) {
  PageParserOptions parser;
  parser.memory = 128u << 20;
  parser.cpuPerPage = std::chrono::seconds(20);
  const std::string page = "<li><b title=\"" + std::string(1 << 20, 'a') + "\">" + std::string(20000, 'x');
  std::string reopened = "<li><b title=\"" + std::string(1 << 20, 'a') + "\">";
  for (int i = 0; i < 2000; ++i) reopened += "<li>x";
  const PageParse parse = ParsePage(reopened, parser);
  EXPECT_EQ(parse.tree, nullptr);
  EXPECT_EQ(parse.failure, "the page parser took more than 128 MiB of memory");
  EXPECT_EQ(ChildProcesses(), std::vector<pid_t>{});
  // One such item is a page like any other.
  EXPECT_NE(ParsePage(page, parser).tree, nullptr);
}

}  // namespace
}  // namespace korvane
