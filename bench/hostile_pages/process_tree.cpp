/*
 * Reads what /proc tells of a process: its state and CPU ticks from stat, converted to seconds, a
 * KiB field from status, and its children from every thread's children list. DescendantsOf walks
 * those lists depth first to collect the whole tree. A process that has gone yields false, 0 or an
 * empty list.
 */
#include "process_tree.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace bench {

bool ReadTimes(pid_t pid, ProcessTimes& out) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t end = line.rfind(')');  // the command may hold blanks and parentheses
  if (end == std::string::npos) return false;
  unsigned long long user = 0, system = 0, start = 0;
  long long childUser = 0, childSystem = 0;
  // After the command: the state, fields 4 to 13, utime to cstime, four
  // more, then the start.
  if (std::sscanf(line.c_str() + end + 1,
                  " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu %lld %lld %*d %*d %*d %*d %llu",
                  &out.state, &user, &system, &childUser, &childSystem, &start) != 6) {
    return false;
  }
  // Ticks per second, e.g. 100: 250 ticks of utime plus stime give 2.5 s.
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  out.ownSeconds = static_cast<double>(user + system) / tick;
  out.reapedSeconds = static_cast<double>(childUser + childSystem) / tick;
  out.startTicks = start;
  return true;
}

long StatusKb(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::string key = std::string(field) + ":";
  for (std::string line; std::getline(status, line);) {
    // strtol skips the blanks after the colon and stops at the "kB" unit; a missing field gives 0.
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  }
  return 0;
}

std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  // With an error_code, a process that has gone yields no entries instead of an exception.
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream list(task.path() / "children");
    for (long child = 0; list >> child;) children.push_back(static_cast<pid_t>(child));
  }
  return children;
}

std::vector<pid_t> DescendantsOf(pid_t pid) {
  std::vector<pid_t> found;
  std::set<pid_t> seen{pid};  // a pid reused while we walk must not loop
  std::vector<pid_t> toVisit{pid};
  // A stack makes the walk depth first; the starting pid is never in the result.
  while (!toVisit.empty()) {
    const pid_t next = toVisit.back();
    toVisit.pop_back();
    for (pid_t child : ChildrenOf(next)) {
      if (!seen.insert(child).second) continue;
      found.push_back(child);
      toVisit.push_back(child);
    }
  }
  return found;
}

}  // namespace bench
