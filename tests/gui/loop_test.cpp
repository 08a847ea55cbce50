// The loop on Qt's event loop keeps the semantics of message_loop.h: posted
// tasks from any thread, nested loops that end as soon as their condition
// holds, timers that can stop themselves, and the worker wait.

#include <QCoreApplication>

#include <thread>

#include "gui_fixture.h"
#include "platform/net/worker_wait.h"
#include "support/thread_cpu_time.h"

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;

class LoopTest : public GuiTest {};

TEST_F(LoopTest, TasksPostedFromWorkersRunOnTheUiThreadInOrder) {
  const std::thread::id ui = std::this_thread::get_id();
  std::vector<int> seen[2];
  bool offThread = false;
  std::vector<std::thread> workers;
  for (int w = 0; w < 2; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < 50; ++i) {
        loop->Post([&, w, i] {
          offThread |= std::this_thread::get_id() != ui;
          seen[w].push_back(i);
        });
      }
    });
  }
  for (auto& t : workers) t.join();
  loop->RunUntil([&] { return seen[0].size() + seen[1].size() == 100; });
  EXPECT_FALSE(offThread);
  for (const auto& s : seen) {
    ASSERT_EQ(s.size(), 50u);
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
  }
}

TEST_F(LoopTest, WaitReportsWorkerEndMessageOrTimeOut) {
  {  // the worker ends while the wait blocks
    auto signal = std::make_shared<WorkerSignal>(*loop);
    std::thread worker([signal] {
      std::this_thread::sleep_for(30ms);
      signal->Signal();
    });
    EXPECT_EQ(loop->WaitForWorkerOrMessage(*signal, 10s), WaitResult::WorkerEnded);
    worker.join();
  }
  {  // a queued task is reported and left for the caller
    WorkerSignal signal(*loop);
    bool ran = false;
    loop->Post([&] { ran = true; });
    EXPECT_EQ(loop->WaitForWorkerOrMessage(signal, 10s), WaitResult::Message);
    EXPECT_FALSE(ran);
    loop->ProcessPendingEvents();
    EXPECT_TRUE(ran);
    signal.Signal();
  }
  {  // a task posted by another thread during the wait wakes it
    WorkerSignal signal(*loop);
    std::thread poster([&] {
      std::this_thread::sleep_for(30ms);
      loop->Post([] {});
    });
    EXPECT_EQ(loop->WaitForWorkerOrMessage(signal, 10s), WaitResult::Message);
    poster.join();
    loop->ProcessPendingEvents();
    signal.Signal();
  }
  {  // nothing at all
    WorkerSignal signal(*loop);
    const TimePoint start = loop->Now();
    EXPECT_EQ(loop->WaitForWorkerOrMessage(signal, 60ms), WaitResult::TimedOut);
    EXPECT_GE(loop->Now() - start, 60ms);
    signal.Signal();
  }
}

// A request's waiter on Qt's loop sleeps until the worker's end wakes it, as
// it does without a display.
TEST_F(LoopTest, TheWorkerWaitSleepsWhileTheWorkerRuns) {
  const auto aTransfer = [] { std::this_thread::sleep_for(5ms); };
  ASSERT_EQ(net::RunWorkerHandlingMessages(*loop, aTransfer, 10s), net::WorkerOutcome::Ended);
  const auto least = LeastCpuOfCalls(8, [&] {
    ASSERT_EQ(net::RunWorkerHandlingMessages(*loop, aTransfer, 10s), net::WorkerOutcome::Ended);
  });
  EXPECT_LT(least.count(), 500) << "microseconds of CPU while waiting, in the cheapest call";
}

TEST_F(LoopTest, NestedLoopsEndWhenTheirConditionHoldsAndTheOuterOneAfterIt) {
  bool outerDone = false, innerDone = false, innerReturned = false;
  int ticks = 0;
  TimerHandle timer = loop->StartTimer(5ms, [&] {
    if (++ticks != 2) return;
    // A handler that waits while handling messages, as a modal window does.
    loop->Post([&] { outerDone = true; });
    loop->Post([&] { innerDone = true; });
    loop->RunUntil([&] { return innerDone; });
    innerReturned = true;
  });
  loop->RunUntil([&] { return outerDone; });
  loop->StopTimer(timer);
  EXPECT_TRUE(innerReturned);
  EXPECT_TRUE(outerDone);
}

TEST_F(LoopTest, TimerStoppedInItsOwnTickTicksNoMore) {
  int ticks = 0;
  TimerHandle timer = 0;
  timer = loop->StartTimer(2ms, [&] {
    if (++ticks == 3) loop->StopTimer(timer);
  });
  WaitMilliseconds(*loop, 80);
  EXPECT_EQ(ticks, 3);
}

TEST_F(LoopTest, QuitEndsEveryNestedLoop) {
  int depth = 0;
  loop->Post([&] {
    ++depth;
    loop->Post([&] { loop->Quit(); });
    loop->RunUntil([] { return false; });
  });
  loop->RunUntil([] { return false; });
  EXPECT_EQ(depth, 1);
  EXPECT_TRUE(loop->QuitRequested());
  loop->ResetQuit();
  bool ran = false;
  loop->Post([&] { ran = true; });
  loop->RunUntil([&] { return ran; });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace korvane::testing
