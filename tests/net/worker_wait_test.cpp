// Worker threads of the waits: joined when they end, and at the exit of the
// process when they were abandoned, before the libraries they use go away.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "platform/headless/headless_loop.h"
#include "platform/net/worker_wait.h"

namespace korvane::net {
namespace {

using namespace std::chrono_literals;

// Counts the cancel calls and lets a worker wait for a number of them.
struct CancelGate {
  std::mutex mutex;
  std::condition_variable changed;
  int calls = 0;
  void Cancel() {
    std::lock_guard lock(mutex);
    ++calls;
    changed.notify_all();
  }
  void WaitFor(int n) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return calls >= n; });
  }
};

TEST(WorkerWaitTest, AWorkerThatEndsInTimeIsJoinedBeforeTheWaitReturns) {
  HeadlessLoop loop(HeadlessLoop::Clock::Virtual);
  bool ran = false;
  EXPECT_EQ(RunWorkerHandlingMessages(loop, [&ran] { ran = true; }, 5s), WorkerOutcome::Ended);
  EXPECT_TRUE(ran);
  EXPECT_EQ(UnjoinedWorkers(), 0);
}

TEST(WorkerWaitTest, AnAbandonedWorkerIsCancelledAgainAndJoinedWhenTheProcessExits) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    HeadlessLoop loop(HeadlessLoop::Clock::Virtual);
    loop.SetWorkerGrace(0ms);
    auto gate = std::make_shared<CancelGate>();
    const int out = fds[1];
    // The worker ends only at the second cancel: the first comes with the
    // time-out, the second only from the exit.
    const WorkerOutcome outcome = RunWorkerHandlingMessages(
        loop,
        [gate, out] {
          gate->WaitFor(2);
          (void)!write(out, "joined", 6);
        },
        1s, [gate] { gate->Cancel(); });
    std::exit(outcome == WorkerOutcome::TimedOut && UnjoinedWorkers() == 1 ? 0 : 1);
  }
  close(fds[1]);
  std::string said;
  char buffer[16];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(said, "joined");
}

}  // namespace
}  // namespace korvane::net
