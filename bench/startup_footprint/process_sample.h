#pragma once
// What /proc says about a running process: its memory, its threads, the
// shared libraries it has mapped and the CPU time it has used.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace bench {

struct Footprint {
  std::int64_t rssKb = 0;
  std::int64_t pssKb = 0;
  int threads = 0;
  int libraries = 0;        // distinct shared objects mapped
  bool webEngine = false;   // a Qt WebEngine library among them
};

// False when the process is gone or /proc could not be read.
bool ReadFootprint(pid_t pid, Footprint& out);

// CPU time of the process's live threads, in seconds; negative when it
// cannot be read.
double CpuSeconds(pid_t pid);

}  // namespace bench
