#pragma once
// A stand-in xdg-open, first on PATH, that records the arguments and the
// environment it was started with; and the environment this process was
// started with, read from the kernel's copy, for comparison.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "temp_home.h"

namespace korvane::testing {

// "NAME=value" entries separated by zero bytes, as /proc and `env -0` give
// them. PWD is left out: the stand-in's shell sets it to the folder it runs in.
inline std::set<std::string> EnvironmentEntries(const std::string& zeroSeparated) {
  std::set<std::string> entries;
  std::size_t start = 0;
  while (start < zeroSeparated.size()) {
    std::size_t end = zeroSeparated.find('\0', start);
    if (end == std::string::npos) end = zeroSeparated.size();
    std::string entry = zeroSeparated.substr(start, end - start);
    if (!entry.empty() && entry.rfind("PWD=", 0) != 0) entries.insert(std::move(entry));
    start = end + 1;
  }
  return entries;
}

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The environment as the kernel handed it to this process, whatever the
// process set since.
inline std::set<std::string> EnvironmentAtStart() { return EnvironmentEntries(FileBytes("/proc/self/environ")); }

class StandInOpener {
 public:
  // The stand-in lives in `folder`/bin, which goes first on PATH while this
  // object lives.
  explicit StandInOpener(const std::string& folder) : record_(folder + "/opened") {
    const std::string bin = folder + "/bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/xdg-open", std::ios::binary)
        << "#!/bin/sh\n"
           "env -0 > '" + record_ + ".env'\n"
           "printf '%s\\n' \"$#\" >> '" + record_ + ".part'\n"
           "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" + record_ + ".part'; done\n"
           "mv '" + record_ + ".part' '" + record_ + "'\n";
    chmod((bin + "/xdg-open").c_str(), 0755);
    const char* path = std::getenv("PATH");
    path_.emplace("PATH", bin + ":" + (path ? path : "/usr/bin:/bin"));
  }

  // What the stand-in received as arguments, one "[argument]" a line after
  // their count; empty when it did not run within a few seconds.
  std::string Arguments() const {
    using namespace std::chrono_literals;
    for (int i = 0; i < 500 && !std::filesystem::exists(record_); ++i) std::this_thread::sleep_for(10ms);
    return FileBytes(record_);
  }

  // The environment it ran with (after Arguments() has seen it run).
  std::set<std::string> Environment() const { return EnvironmentEntries(FileBytes(record_ + ".env")); }

 private:
  std::string record_;
  std::optional<ScopedEnv> path_;
};

}  // namespace korvane::testing
