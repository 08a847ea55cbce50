#pragma once
// What the scripted runs share, headless or on the Qt view: a home of their
// own, the member logged in to the loopback forum, and the steps after the
// start, each of which checks that it did what it stands for.

#include <chrono>
#include <functional>
#include <string>

#include "forum_state.h"
#include "platform/runtime/message_loop.h"

namespace korvane::testing {
class TestForum;
}

namespace korvane::bench {

// HOME and the XDG folders of this process moved to a fresh temporary
// folder for one run (settings, cookies, the web engine's profile), removed
// again at the end.
class BenchHome {
 public:
  BenchHome();
  ~BenchHome();
  BenchHome(const BenchHome&) = delete;
  BenchHome& operator=(const BenchHome&) = delete;
  const std::string& Path() const { return path_; }
  // Removes the folder now (idempotent): for a process that leaves by _Exit.
  void Remove();

 private:
  std::string path_;
};

// The program pointed at the loopback forum (its pages and the IP lookup),
// with the member's login in the shared cookie store of `home`, as a
// returning member's is after an earlier run.
void LogInToForum(const testing::TestForum& forum, const BenchHome& home);

// A reply file of `lines` canned replies in the run's documents folder, as a
// member who imported a long list has (0 leaves the program its default).
void WriteReplyFile(int lines);

// Runs the loop until `done` holds or `limit` passes; whether it holds.
bool RunLoopUntil(MessageLoop& loop, const std::function<bool()>& done, std::chrono::milliseconds limit);

// The logged-in profile: the program's own first scrape after the start (the
// main viewer's page, the daily sign-in, the member's threads and ranking),
// then one more as the scheduled refresh runs it. Empty, or what went wrong.
std::string ProfileStep(MessageLoop& loop, const testing::MemberProfile& member);

// Ten pages of the guide view "new". Empty, or what went wrong.
std::string ListsStep();

}  // namespace korvane::bench
