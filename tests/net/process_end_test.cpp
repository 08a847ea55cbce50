// What a process leaves behind when it ends at once, and what it says when
// libcurl cannot be loaded: each in a process of its own (net_child).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "net_test_support.h"
#include "platform/net/cookie_store.h"
#include "platform/net/curl_library.h"

extern char** environ;

namespace korvane::net {
namespace {

struct Ended {
  int status = -1;  // as waitpid gives it
  std::string out, err;
};

std::string Slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs net_child with `arguments`, its data folders in `folder`, and `extra`
// (NAME=value) added to the environment.
Ended RunChild(const std::string& folder, std::vector<std::string> arguments,
               const std::vector<std::string>& extra = {}) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  environment.push_back("HOME=" + folder);
  environment.push_back("XDG_DATA_HOME=" + folder + "/data");
  environment.push_back("XDG_CONFIG_HOME=" + folder + "/config");
  environment.insert(environment.end(), extra.begin(), extra.end());
  arguments.insert(arguments.begin(), NET_CHILD);
  auto pointers = [](std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  };
  std::vector<char*> argv = pointers(arguments), envp = pointers(environment);

  const std::string outFile = folder + "/out", errFile = folder + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  Ended ended;
  if (posix_spawn(&pid, NET_CHILD, &actions, nullptr, argv.data(), envp.data()) == 0) {
    waitpid(pid, &ended.status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  ended.out = Slurp(outFile);
  ended.err = Slurp(errFile);
  return ended;
}

bool ExitedWith(const Ended& ended, int code) {
  return WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == code;
}

TEST(ProcessEnd, ACookieStoredAMomentBeforeTheEndIsOnDisk) {
  // The saving thread and the end race unless the end waits: at no delay
  // the end nearly always came first.
  for (const char* microseconds : {"0", "0", "0", "0", "100", "1000", "5000"}) {
    SCOPED_TRACE(std::string("stored ") + microseconds + " us before the end");
    const std::string folder = testing::MakeTempFolder();
    const std::string file = folder + "/cookies";
    const Ended ended = RunChild(folder, {"cookie-then-end", file, microseconds});
    ASSERT_TRUE(ExitedWith(ended, 0)) << ended.status << " " << ended.err;
    CookieStore saved(file);
    ASSERT_TRUE(saved.Load());
    const auto cookies = saved.List();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].value, "secret");
  }
}

TEST(ProcessEnd, AProcessWithoutLibcurlSaysSoOnce) {
  // A broken libcurl.so.4 found first on the library path.
  const std::string folder = testing::MakeTempFolder();
  std::filesystem::create_directories(folder + "/lib");
  std::ofstream(folder + "/lib/libcurl.so.4") << "not a library\n";
  const Ended ended = RunChild(folder, {"two-requests"}, {"LD_LIBRARY_PATH=" + folder + "/lib"});
  ASSERT_TRUE(ExitedWith(ended, 0)) << ended.status << " " << ended.err;
  EXPECT_EQ(ended.out, std::string(kCurlMissing) + "\n" + kCurlMissing + "\n");
  const std::string said = std::string("korvane: ") + kCurlMissing;
  EXPECT_EQ(ended.err.rfind(said, 0), 0u) << ended.err;
  EXPECT_EQ(ended.err.find(said, 1), std::string::npos) << ended.err;
  EXPECT_EQ(std::count(ended.err.begin(), ended.err.end(), '\n'), 1) << ended.err;
}

}  // namespace
}  // namespace korvane::net
