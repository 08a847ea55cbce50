// Settings written behind: memory answers at once, the disk follows in order,
// and a write that fails leaves the file as it was.

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>

#include "platform/os/files.h"
#include "platform/os/ini_write_behind.h"
#include "temp_home.h"

namespace korvane {
namespace {

class IniWriteBehindTest : public testing::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    path_ = home_ + "/settings.ini";
    file_ = FromSystemPath(path_);
  }
  void TearDown() override {
    FlushIniWrites();
    TempHomeTest::TearDown();
  }
  Text Read(const Text& key) { return ReadIniEntryBehind(file_, "s", key); }
  bool Write(const Text& key, const Text& value) { return WriteIniEntryBehind(file_, "s", key, value); }

  std::string path_;
  Text file_;
};

TEST_F(IniWriteBehindTest, ReadsTheNewValueAtOnceAndTheFileHoldsItAfterAFlush) {
  Put(path_, "; kept\r\n[s]\r\na=0\r\n");
  EXPECT_EQ(Read("a"), "0");
  ASSERT_TRUE(Write("a", "1"));
  EXPECT_EQ(Read("a"), "1");
  EXPECT_TRUE(FlushIniWrites());
  EXPECT_EQ(Slurp(path_), "; kept\r\n[s]\r\na=1\r\n");
}

TEST_F(IniWriteBehindTest, KeepsTheOrderOfTheWrites) {
  // Many quick writes, the same key among them: the file ends with the last
  // value of each, the keys in the order they were first written.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(Write("a", ToText(i)));
    ASSERT_TRUE(Write("b", ToText(100 + i)));
  }
  ASSERT_TRUE(Write("a", "last"));
  EXPECT_EQ(Read("a"), "last");
  EXPECT_TRUE(FlushIniWrites());
  EXPECT_EQ(Slurp(path_), "[s]\r\na=last\r\nb=149\r\n");
}

TEST_F(IniWriteBehindTest, RefusesWhatWouldBreakTheLinesAndWritesNothing) {
  EXPECT_FALSE(Write("a\r\nb", "1"));
  EXPECT_FALSE(Write("a", "1\n[t]"));
  EXPECT_TRUE(FlushIniWrites());
  EXPECT_FALSE(FileExists(file_));
}

TEST_F(IniWriteBehindTest, AFailedWriteKeepsTheFileAndTheNextWriteCarriesEveryChange) {
  Put(path_, "[s]\r\na=0\r\n");
  ASSERT_EQ(Read("a"), "0");
  {
    // No byte may be written (the superuser, whom folder modes do not stop,
    // included).
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit none = old;
    none.rlim_cur = 0;
    const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &none);
    ASSERT_TRUE(Write("a", "1"));
    EXPECT_FALSE(FlushIniWrites());
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
  }
  EXPECT_EQ(Slurp(path_), "[s]\r\na=0\r\n");
  EXPECT_EQ(Read("a"), "1");  // the program keeps what it was told
  ASSERT_TRUE(Write("b", "2"));
  EXPECT_TRUE(FlushIniWrites());
  EXPECT_EQ(Slurp(path_), "[s]\r\na=1\r\nb=2\r\n");
}

TEST_F(IniWriteBehindTest, ReadsAgainAFileAnotherProgramReplaced) {
  ASSERT_TRUE(Write("a", "1"));
  ASSERT_TRUE(FlushIniWrites());
  Put(path_ + ".new", "[s]\r\na=9\r\n");
  ASSERT_EQ(std::rename((path_ + ".new").c_str(), path_.c_str()), 0);
  EXPECT_EQ(Read("a"), "9");
  ASSERT_TRUE(Write("b", "2"));
  EXPECT_TRUE(FlushIniWrites());
  EXPECT_EQ(Slurp(path_), "[s]\r\na=9\r\nb=2\r\n");
}

TEST_F(IniWriteBehindTest, AFileOverTheBoundIsReadAsFarAsItGoesAndNeverReplaced) {
  // Settings, then filler up to a line that the bound cuts in two, then more.
  std::string content = "[s]\r\na=1\r\n";
  while (content.size() < kMaxSettingsFileBytes - 4) content += "filler=entry\r\n";
  content.resize(kMaxSettingsFileBytes - 4);
  content += "\r\ncut=123456\r\nlate=1\r\n";
  Put(path_, content);

  EXPECT_EQ(Read("a"), "1");
  EXPECT_EQ(Read("cut"), "");  // not "12": the part of a line is not read
  EXPECT_EQ(Read("late"), "");
  // The program works with what it could read, and keeps its changes for the
  // run; the file stays byte for byte.
  ASSERT_TRUE(Write("a", "2"));
  ASSERT_TRUE(Write("late", "3"));
  EXPECT_EQ(Read("a"), "2");
  EXPECT_EQ(Read("late"), "3");
  EXPECT_TRUE(FlushIniWrites());
  EXPECT_TRUE(Slurp(path_) == content);

  // Mended by the member, it is read and written again.
  Put(path_, "[s]\r\na=5\r\n");
  EXPECT_EQ(Read("a"), "5");
  ASSERT_TRUE(Write("b", "6"));
  EXPECT_TRUE(FlushIniWrites());
  EXPECT_EQ(Slurp(path_), "[s]\r\na=5\r\nb=6\r\n");
}

}  // namespace
}  // namespace korvane
