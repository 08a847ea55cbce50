#pragma once
// What the fuzz targets share: the input cut into parts, and a check that
// ends the run (a finding) when a promise of the code does not hold.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::fuzz {

// The input cut at its zero bytes into exactly `count` parts; missing ones
// are empty, the last one takes the rest (zero bytes included).
inline std::vector<std::string> Parts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    const std::size_t zero = rest.find('\0');
    parts.emplace_back(rest.substr(0, zero));
    rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
  }
  parts.emplace_back(rest);
  return parts;
}

inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

// A folder of this process for the files the targets write, removed at exit:
// memory-backed where there is such a file system, as every write is synced.
inline const std::string& ScratchFolder() {
  // Never destroyed: the exit handler that removes the folder still reads it.
  static const std::string* folder = [] {
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    pattern += "/korvane-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* made = new std::string(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return made;
  }();
  return *folder;
}

}  // namespace korvane::fuzz
