// Opening addresses in the browser, and ending the process.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/os/shell.h"
#include "stand_in_opener.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class ShellTest : public testing::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    opener_.emplace(root_);
  }
  void TearDown() override {
    opener_.reset();
    TempHomeTest::TearDown();
  }

  std::string Opened() { return opener_->Arguments(); }

  // Children of this process that are zombies.
  static int ZombieChildren() {
    int zombies = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
      std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      const std::size_t close = line.rfind(')');
      if (close == std::string::npos || close + 4 >= line.size()) continue;
      const char state = line[close + 2];
      const int parent = std::atoi(line.c_str() + close + 4);
      if (state == 'Z' && parent == getpid()) ++zombies;
    }
    closedir(proc);
    return zombies;
  }

  std::optional<testing::StandInOpener> opener_;
};

TEST_F(ShellTest, AddressIsOneArgumentWithoutShell) {
  OpenInDefaultBrowser("https://forum.example/a b?x=1&y=$(touch " + root_ + "/pwned);`id`");
  EXPECT_EQ(Opened(), "1\n[https://forum.example/a b?x=1&y=$(touch " + root_ + "/pwned);`id`]\n");
  EXPECT_FALSE(std::filesystem::exists(root_ + "/pwned"));
}

TEST_F(ShellTest, GbkAddressIsPassedAsUtf8) {
  OpenInDefaultBrowser("HTTP://forum.example/搜索");
  EXPECT_EQ(Opened(), std::string("1\n[HTTP://forum.example/") +
                          reinterpret_cast<const char*>(u8"搜索") + "]\n");
}

TEST_F(ShellTest, OnlyWebAddressesAreOpened) {
  for (const Text address : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "--help",
                             "thread-1-1-1.html", "", "   ", "http://", " https:// ", "xhttp://forum.example/",
                             "\tHTTP://forum.example/"})
    OpenInDefaultBrowser(address);
  OpenInDefaultBrowser("http://forum.example/");
  // Only the last one ran: each run would have replaced the record.
  EXPECT_EQ(Opened(), "1\n[http://forum.example/]\n");
}

TEST_F(ShellTest, BlanksAroundAWebAddressAreTrimmed) {
  // ASCII and full-width blanks, as a page's link cell may carry them.
  OpenInDefaultBrowser("\xA1\xA1 https://forum.example/thread-1-1-1.html  ");
  EXPECT_EQ(Opened(), "1\n[https://forum.example/thread-1-1-1.html]\n");
}

TEST_F(ShellTest, OpenerIsReaped) {
  OpenInDefaultBrowser("http://forum.example/");
  Opened();
  int zombies = ZombieChildren();
  for (int i = 0; i < 500 && zombies > 0; ++i) {
    std::this_thread::sleep_for(10ms);
    zombies = ZombieChildren();
  }
  EXPECT_EQ(zombies, 0);
}

TEST_F(ShellTest, TheOpenerGetsTheEnvironmentThisProcessReceived) {
  // What the process sets for itself later (its toolkit's and its web
  // engine's variables, here HOME of the test's own) stays its own.
  const std::set<std::string> received = testing::EnvironmentAtStart();
  testing::ScopedEnv own("KORVANE_OWN_VARIABLE", "set by the process");
  OpenInDefaultBrowser("http://forum.example/");
  ASSERT_EQ(Opened(), "1\n[http://forum.example/]\n");
  EXPECT_EQ(opener_->Environment(), received);
  EXPECT_FALSE(opener_->Environment().contains("HOME=" + home_));
}

TEST_F(ShellTest, AMissingOpenerIsNamedOnceOnStderr) {
  // Only a folder without xdg-open on PATH: every link does nothing, and
  // one line says why.
  testing::ScopedEnv path("PATH", root_ + "/empty");
  ::testing::internal::CaptureStderr();
  OpenInDefaultBrowser("http://forum.example/a");
  OpenInDefaultBrowser("http://forum.example/b");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "korvane: xdg-open was not found (it comes with xdg-utils): links are not opened\n");
}

TEST(TerminateOwnProcess, ExitsAtOnceWithCodeAfterFlushing) {
  EXPECT_EXIT(
      {
        std::printf("flushed");
        TerminateOwnProcess(3);
      },
      ::testing::ExitedWithCode(3), "");
  // -1 from the fatal run-time error arrives as 255.
  EXPECT_EXIT(TerminateOwnProcess(-1), ::testing::ExitedWithCode(255), "");
}

}  // namespace
}  // namespace korvane
