// Whole-file reading and atomic replacement.

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "platform/os/files.h"
#include "temp_home.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

class FilesTest : public testing::TempHomeTest {
 protected:
  // The names in `folder`, to see that no temporary was left behind.
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    // The names are sorted so the check does not depend on the order of the directory listing.
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  static mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    return info.st_mode & 07777;
  }
  // Runs `body` in a child process and gives its exit code.
  static int InChild(const std::function<int()>& body) {
    // The child leaves through _exit, so it never runs the parent's exit handlers or the test
    // framework's teardown. A child killed by a signal counts as -1.
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(FilesTest, ReadGivesBytesOrNothing) {
  const std::string file = root_ + "/data.bin";
  // NUL and CR LF bytes come back unchanged, so the file is read as raw bytes.
  Put(file, std::string("a\0b\r\n", 5));
  EXPECT_EQ(ReadWholeFile(file), (ByteSet{'a', 0, 'b', '\r', '\n'}));

  Put(root_ + "/empty", "");
  mkfifo((root_ + "/fifo").c_str(), 0600);
  const std::string big = root_ + "/big";
  Put(big, "");
  // One byte over kMaxWholeFileBytes is enough for the read to be refused.
  fs::resize_file(big, kMaxWholeFileBytes + 1);  // sparse: no real 64 MiB written

  struct Case {
    const char* name;
    Text path;
  };
  // Every failure, refusal and empty file gives the same empty result. For the fifo, the read must
  // return instead of waiting for a writer.
  const Case empties[] = {
      {"empty path", ""},
      {"missing", root_ + "/missing"},
      {"empty file", root_ + "/empty"},
      {"folder", root_},
      {"fifo, without hanging", root_ + "/fifo"},
      {"larger than the bound", big},
  };
  for (const auto& c : empties) EXPECT_TRUE(ReadWholeFile(c.path).empty()) << c.name;
}

TEST_F(FilesTest, WriteReplacesAndLeavesNoTemporary) {
  const std::string file = root_ + "/settings.ini";
  ASSERT_TRUE(WriteWholeFile(file, std::string_view("first")));
  EXPECT_EQ(Slurp(file), "first");
  ASSERT_TRUE(WriteWholeFile(file, ByteSet{'2', 0, '2'}));
  EXPECT_EQ(Slurp(file), std::string("2\0" "2", 3));
  // Writing empty data leaves a zero-length file rather than failing.
  ASSERT_TRUE(WriteWholeFile(file, std::string_view()));
  EXPECT_EQ(Slurp(file), "");
  // Only home and the target remain, so each write leaves no temporary file behind.
  EXPECT_EQ(Names(root_), (std::vector<std::string>{"home", "settings.ini"}));
}

TEST_F(FilesTest, Modes) {
  // With umask 022, a new file made with the default mode comes out 0644, which makes the check
  // predictable.
  const mode_t oldMask = umask(022);
  const std::string fresh = root_ + "/fresh";
  ASSERT_TRUE(WriteWholeFile(fresh, std::string_view("x")));
  EXPECT_EQ(ModeOf(fresh), 0644u);

  const std::string kept = root_ + "/kept";
  Put(kept, "old");
  chmod(kept.c_str(), 0640);
  // No mode is passed here, and the replacement keeps the 0640 of the file it replaces.
  ASSERT_TRUE(WriteWholeFile(kept, std::string_view("new")));
  EXPECT_EQ(ModeOf(kept), 0640u);

  const std::string secret = root_ + "/cookies";
  ASSERT_TRUE(WriteWholeFile(secret, std::string_view("a"), 0600));
  EXPECT_EQ(ModeOf(secret), 0600u);
  chmod(secret.c_str(), 0644);  // a store left open by an older run is closed again
  // An explicit mode is applied again even to an existing file, unlike the kept-mode case.
  ASSERT_TRUE(WriteWholeFile(secret, std::string_view("b"), 0600));
  EXPECT_EQ(ModeOf(secret), 0600u);
  umask(oldMask);
}

TEST_F(FilesTest, MissingFoldersAreCreatedPrivate) {
  // Neither Documents nor sub exists yet, so the write must create both.
  const std::string file = home_ + "/Documents/sub/qorvixKorvane.ini";
  ASSERT_TRUE(WriteWholeFile(file, std::string_view("x")));
  EXPECT_EQ(Slurp(file), "x");
  EXPECT_EQ(ModeOf(home_ + "/Documents"), 0700u);
  // A path through a regular file cannot be made.
  Put(root_ + "/plain", "p");
  // The parent path runs through a regular file, so the write fails and the plain file keeps its
  // content.
  EXPECT_FALSE(WriteWholeFile(root_ + "/plain/file", std::string_view("x")));
  EXPECT_EQ(Slurp(root_ + "/plain"), "p");
}

TEST_F(FilesTest, FailedWriteIntoReadOnlyFolderLosesNothing) {
  const std::string folder = root_ + "/ro";
  const std::string file = folder + "/settings.ini";
  Put(file, "original");
  // root_ stays reachable, but the folder has no write bit, so no new file can be created in it.
  chmod(root_.c_str(), 0755);
  chmod(folder.c_str(), 0555);
  // The write runs in a child, so the dropped privileges do not carry over into the test process.
  const int code = InChild([&] {
    if (geteuid() == 0) {
      // Root writes anywhere: drop to an unprivileged user for this check.
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) return 77;
    }
    // The exit code is 0 when the write reports failure and 1 when it claims success.
    return WriteWholeFile(file, std::string_view("replacement")) ? 1 : 0;
  });
  if (code == 77) GTEST_SKIP() << "cannot drop privileges";
  EXPECT_EQ(code, 0) << "the write must report failure";
  EXPECT_EQ(Slurp(file), "original");
  // The failed write left no temporary file in the folder.
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"settings.ini"}));
}

TEST_F(FilesTest, WriteFailingHalfwayLosesNothing) {
  const std::string file = root_ + "/replies.txt";
  Put(file, "original");
  // A file-size limit makes the write fail part of the way through, as a full
  // disk would.
  const int code = InChild([&] {
    // With SIGXFSZ ignored, going over the size limit makes the write return an error instead of
    // killing the child.
    signal(SIGXFSZ, SIG_IGN);
    // The 1024-byte limit is a quarter of the 4096 bytes written, so the write breaks partway.
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 77;
    return WriteWholeFile(file, std::string(4096, 'x')) ? 1 : 0;
  });
  // 77 means the child could not set the limit.
  ASSERT_NE(code, 77);
  EXPECT_EQ(code, 0) << "the write must report failure";
  EXPECT_EQ(Slurp(file), "original");
  // The original content survives and no temporary file remains in root_.
  EXPECT_EQ(Names(root_), (std::vector<std::string>{"home", "replies.txt"}));
}

TEST_F(FilesTest, RefusedTargets) {
  // An empty path, a path ending in a slash, and an existing folder are all refused, and the
  // folder is left as it was.
  EXPECT_FALSE(WriteWholeFile("", std::string_view("x")));
  EXPECT_FALSE(WriteWholeFile(root_ + "/", std::string_view("x")));
  fs::create_directories(root_ + "/folder");
  EXPECT_FALSE(WriteWholeFile(root_ + "/folder", std::string_view("x")));
  EXPECT_TRUE(fs::is_directory(root_ + "/folder"));
}

TEST_F(FilesTest, SymbolicLinkIsWrittenThrough) {
  const std::string real = root_ + "/real.ini";
  const std::string link = home_ + "/link.ini";
  Put(real, "old");
  fs::create_symlink(real, link);
  ASSERT_TRUE(WriteWholeFile(link, std::string_view("new")));
  // The link stays a symbolic link, and the new content lands in the file it points to.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Slurp(real), "new");
}

TEST_F(FilesTest, GbkNamesLandAsUtf8) {
  // The Text path holds GBK bytes, but the name created on disk is UTF-8.
  const Text gbkPath = root_ + "/" + "qorvix发表内容.txt";  // GBK bytes in the program
  const std::string utf8Path = root_ + "/" + reinterpret_cast<const char*>(u8"qorvix发表内容.txt");
  ASSERT_TRUE(WriteWholeFile(gbkPath, std::string_view("回复")));
  EXPECT_TRUE(fs::exists(utf8Path));
  EXPECT_TRUE(FileExists(gbkPath));
  EXPECT_EQ(ToText(ReadWholeFile(gbkPath)), "回复");
  // FromSystemPath turns the UTF-8 name back into the same GBK Text.
  EXPECT_EQ(FromSystemPath(utf8Path), gbkPath);
}

TEST_F(FilesTest, FileExistsForRegularFilesOnly) {
  Put(root_ + "/file", "x");
  EXPECT_TRUE(FileExists(root_ + "/file"));
  // A folder does not count as an existing file.
  EXPECT_FALSE(FileExists(root_));
  EXPECT_FALSE(FileExists(root_ + "/missing"));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace korvane
