#pragma once
// A private home and configuration folder per test: HOME and XDG_CONFIG_HOME
// point into a fresh temporary folder that is removed afterwards.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace korvane::testing {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// This user's home folder as the password database names it; empty when it
// has no entry.
inline std::string PasswordDatabaseHome() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

class TempHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-os-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    home_ = root_ + "/home";
    config_ = home_ + "/.config";
    std::filesystem::create_directories(config_);
    homeEnv_.emplace("HOME", home_);
    configEnv_.emplace("XDG_CONFIG_HOME", config_);
  }
  void TearDown() override {
    configEnv_.reset();
    homeEnv_.reset();
    // Folders a test made read-only must be opened again to be removed.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      if (it->is_directory(error)) chmod(it->path().c_str(), 0700);
    std::filesystem::remove_all(root_, error);
  }

  static std::string Slurp(const std::string& systemPath) {
    std::ifstream in(systemPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Put(const std::string& systemPath, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(systemPath).parent_path());
    std::ofstream(systemPath, std::ios::binary) << bytes;
  }

  std::string root_, home_, config_;
  std::optional<ScopedEnv> homeEnv_, configEnv_;
};

}  // namespace korvane::testing
