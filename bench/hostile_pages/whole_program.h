#pragma once
// The whole headless program against the test forum, which serves a hostile
// or a large page where the member's profile page would be: whether the
// program stays up, the CPU it and every process under it use, their
// resident size at its highest, how fast a SIGTERM ends it and whether it
// leaves a process behind. Beside the same run on the forum's own profile
// page.

#include <string>
#include <vector>

namespace bench {

struct WholeProgramOptions {
  std::string program;       // the korvane to run
  std::string forumProgram;  // korvane-test-forum
  int seconds = 20;          // of each run before the SIGTERM
  std::vector<std::string> only;  // pages whose name holds one of these; all when empty
};

// Prints a line per page as its run ends; 0 when every run ended well.
int WholeProgram(const WholeProgramOptions& options);

}  // namespace bench
