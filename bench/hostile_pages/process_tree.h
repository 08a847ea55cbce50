#pragma once
// What /proc tells of a process and of those under it: how the benchmark
// sees the program and its page parser from outside.

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

struct ProcessTimes {
  char state = '?';
  double ownSeconds = 0;     // utime + stime
  double reapedSeconds = 0;  // cutime + cstime: the children it has waited for
  // Clock ticks since boot: a pid seen again with another start is another
  // process.
  unsigned long long startTicks = 0;
};

// False when the process is gone.
bool ReadTimes(pid_t pid, ProcessTimes& out);

// A field of /proc/PID/status in KiB ("VmRSS", "VmHWM"); 0 when the process
// is gone or has no memory left (a zombie).
long StatusKb(pid_t pid, const char* field);

// The children of every thread of the process, zombies included.
std::vector<pid_t> ChildrenOf(pid_t pid);

// Its children, their children and so on.
std::vector<pid_t> DescendantsOf(pid_t pid);

}  // namespace bench
