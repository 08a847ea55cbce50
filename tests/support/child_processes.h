#pragma once
// The processes this test program started and has not reaped, and the CPU
// time its children took, reaped or not: what a test sees of the page
// parser from outside.

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korvane::testing {

// Children of every thread of this process, zombies included.
inline std::vector<pid_t> ChildProcesses() {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream list(task.path() / "children");
    for (long pid = 0; list >> pid;) children.push_back(static_cast<pid_t>(pid));
  }
  return children;
}

// User and system time of a child not reaped yet, from /proc.
inline std::chrono::milliseconds CpuOfLiveChild(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t end = line.rfind(')');  // the command may hold blanks
  if (end == std::string::npos) return std::chrono::milliseconds(0);
  unsigned long long user = 0, system = 0;
  // After the command: state, then fields 4 to 13, then utime and stime.
  if (std::sscanf(line.c_str() + end + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user,
                  &system) != 2) {
    return std::chrono::milliseconds(0);
  }
  return std::chrono::milliseconds((user + system) * 1000 / static_cast<unsigned long long>(sysconf(_SC_CLK_TCK)));
}

inline std::chrono::milliseconds Milliseconds(const timeval& t) {
  return std::chrono::milliseconds(t.tv_sec * 1000 + t.tv_usec / 1000);
}

// The children of this process, reaped and live: what the page parsers took.
inline std::chrono::milliseconds CpuOfChildren() {
  rusage reaped{};
  getrusage(RUSAGE_CHILDREN, &reaped);
  auto total = Milliseconds(reaped.ru_utime) + Milliseconds(reaped.ru_stime);
  for (pid_t child : ChildProcesses()) total += CpuOfLiveChild(child);
  return total;
}

inline std::chrono::milliseconds CpuOfThisProcess() {
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  return Milliseconds(self.ru_utime) + Milliseconds(self.ru_stime);
}

}  // namespace korvane::testing
