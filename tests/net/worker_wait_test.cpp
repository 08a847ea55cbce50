// Worker threads of the waits: joined when they end, and at the exit of the
// process when they were abandoned, before the libraries they use go away;
// the waiter sleeps while its worker runs.

#include <gtest/gtest.h>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

#include "platform/headless/headless_loop.h"
#include "platform/net/worker_wait.h"
#include "support/thread_cpu_time.h"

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
  EXPECT_EQ(UnfinishedWorkers(), 0);
}

// The UI thread waits for a request asleep: a laptop's core is not held
// awake for a transfer that takes a few milliseconds (watching for the
// worker's end for a millisecond first burns about that much CPU per call).
TEST(WorkerWaitTest, TheWaiterSleepsWhileItsWorkerRuns) {
  HeadlessLoop loop(HeadlessLoop::Clock::Real);
  const auto aTransfer = [] { std::this_thread::sleep_for(5ms); };
  ASSERT_EQ(RunWorkerHandlingMessages(loop, aTransfer, 10s), WorkerOutcome::Ended);  // its thread made
  const auto least = testing::LeastCpuOfCalls(8, [&] {
    ASSERT_EQ(RunWorkerHandlingMessages(loop, aTransfer, 10s), WorkerOutcome::Ended);
  });
  EXPECT_LT(least.count(), 500) << "microseconds of CPU while waiting, in the cheapest call";
}

// A worker given up on still holds its thread; the next call must not wait
// behind it, and once it has ended its record goes at the next call.
TEST(WorkerWaitTest, AnAbandonedWorkerHoldsUpNoLaterCall) {
  HeadlessLoop loop(HeadlessLoop::Clock::Virtual);
  loop.SetWorkerGrace(0ms);
  auto gate = std::make_shared<CancelGate>();
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> abandonedEnded = ended->get_future();
  const int before = UnfinishedWorkers();
  ASSERT_EQ(RunWorkerHandlingMessages(
                loop,
                [gate, ended] {
                  gate->WaitFor(1);
                  ended->set_value();
                },
                1s),
            WorkerOutcome::TimedOut);

  // From here the virtual clock waits for a running worker before it moves.
  loop.SetWorkerGrace(10s);
  bool ran = false;
  EXPECT_EQ(RunWorkerHandlingMessages(loop, [&ran] { ran = true; }, 5s), WorkerOutcome::Ended);
  EXPECT_TRUE(ran);
  EXPECT_EQ(UnfinishedWorkers(), before + 1);

  gate->Cancel();
  ASSERT_EQ(abandonedEnded.wait_for(10s), std::future_status::ready);
  // Its end is recorded just after it has run; a call from now on forgets it.
  while (UnfinishedWorkers() != before) {
    EXPECT_EQ(RunWorkerHandlingMessages(loop, [] {}, 5s), WorkerOutcome::Ended);
  }
}

// The worker ends only at the second cancel: the first comes with the
// time-out, the second only from the exit, which must then wait for it.
void AbandonAWorkerAndExit() {
  HeadlessLoop loop(HeadlessLoop::Clock::Virtual);
  loop.SetWorkerGrace(0ms);
  auto gate = std::make_shared<CancelGate>();
  const int before = UnfinishedWorkers();
  const WorkerOutcome outcome = RunWorkerHandlingMessages(
      loop,
      [gate] {
        gate->WaitFor(2);
        std::fputs("worker ended\n", stderr);
      },
      1s, [gate] { gate->Cancel(); });
  std::exit(outcome == WorkerOutcome::TimedOut && UnfinishedWorkers() == before + 1 ? 0 : 1);
}

TEST(WorkerWaitTest, AnAbandonedWorkerIsCancelledAgainAndJoinedWhenTheProcessExits) {
  // A fresh process of its own: no thread of another test is inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(AbandonAWorkerAndExit(), ::testing::ExitedWithCode(0), "worker ended");
}

}  // namespace
}  // namespace korvane::net
