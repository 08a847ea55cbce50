#pragma once
// A program started in a home folder of its own, as a benchmark runs the
// program: HOME and the XDG folders point into that home, its standard
// output goes nowhere.

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// `args` (the program's path first) started at once, its standard error
// into `errorFile`; its process id, or -1 when it could not be started (the
// reason on stderr).
pid_t SpawnInHome(std::vector<std::string> args, const std::string& home,
                  const std::string& errorFile = "/dev/null");

}  // namespace bench
