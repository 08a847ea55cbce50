#pragma once
// What the network tests share: a headless runtime on the virtual clock, and
// a shared cookie store that lives in a temporary folder instead of the
// user's data directory.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/headless/headless_loop.h"
#include "platform/net/cookie_store.h"
#include "platform/runtime/runtime.h"

namespace korvane::testing {

// Folders made by MakeTempFolder, removed when the test binary ends.
class TempFolders {
 public:
  ~TempFolders() {
    std::error_code ignored;
    for (const auto& folder : folders_) std::filesystem::remove_all(folder, ignored);
  }
  std::string Make() {
    std::string pattern = "/tmp/korvane-net-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    std::lock_guard lock(mutex_);
    folders_.push_back(pattern);
    return pattern;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> folders_;
};

// A fresh folder of its own per call.
inline std::string MakeTempFolder() {
  static TempFolders folders;
  return folders.Make();
}

// Empties the shared store and points it at a file of a temporary folder;
// the user's data directory is never read or written.
inline std::string UseTemporaryCookieStore() {
  static const std::string data = [] {
    std::string folder = MakeTempFolder();
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    // Loopback servers are reached directly whatever proxy the machine sets.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    return folder;
  }();
  std::string file = MakeTempFolder() + "/cookies";
  net::SharedCookies().UseFile(file);
  net::SharedCookies().Clear();
  return file;
}

class VirtualClockTest : public ::testing::Test {
 protected:
  VirtualClockTest() : loop_(HeadlessLoop::Clock::Virtual), runtime_(loop_) {
    SetCurrentRuntime(&runtime_);
    // Long: a loopback transfer ends far sooner even on a loaded machine
    // under a sanitizer, so a wait never declares a time-out while the
    // answer is on its way. Tests of time-outs shorten it.
    loop_.SetWorkerGrace(std::chrono::seconds(60));
    cookieFile_ = UseTemporaryCookieStore();
  }
  ~VirtualClockTest() override { SetCurrentRuntime(nullptr); }

  // For a server that never answers: its wait declares the time-out after a
  // short real-time hold.
  void DeclareStallsQuickly() { loop_.SetWorkerGrace(std::chrono::milliseconds(200)); }

  std::chrono::milliseconds VirtualSince(TimePoint start) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(loop_.Now() - start);
  }

  HeadlessLoop loop_;
  Runtime runtime_;
  std::string cookieFile_;
};

}  // namespace korvane::testing
