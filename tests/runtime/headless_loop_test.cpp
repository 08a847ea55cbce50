// The wait that handles window messages, on the test clock.

#include <gtest/gtest.h>

#include <thread>

#include "platform/headless/headless_loop.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

TEST(HeadlessLoopWait, AWorkerThatEndsEndsTheWait) {
  // On the virtual clock a time-out advances Now() without sleeping, so the 7000ms waits below
  // finish at once.
  HeadlessLoop loop(HeadlessLoop::Clock::Virtual);
  auto signal = std::make_shared<WorkerSignal>(loop);
  std::thread worker([signal] { signal->Signal(); });
  EXPECT_EQ(loop.WaitForWorkerOrMessage(*signal, 7000ms), WaitResult::WorkerEnded);
  worker.join();
  // Once the worker has signalled, the loop counts no live worker.
  EXPECT_EQ(loop.LiveWorkers(), 0);
}

TEST(HeadlessLoopWait, AQueuedMessageWakesTheWaitAndIsLeftForTheCaller) {
  HeadlessLoop loop(HeadlessLoop::Clock::Virtual);
  auto signal = std::make_shared<WorkerSignal>(loop);
  bool ran = false;
  loop.Post([&] { ran = true; });
  EXPECT_EQ(loop.WaitForWorkerOrMessage(*signal, 7000ms), WaitResult::Message);
  // The wait only reports that a message is queued and does not run it; it runs on
  // ProcessPendingEvents.
  EXPECT_FALSE(ran);
  loop.ProcessPendingEvents();
  EXPECT_TRUE(ran);
  signal->Signal();
}

TEST(HeadlessLoopWait, WithoutMessagesAStalledWorkerTimesOutOneTimeOutAfterTheStart) {
  HeadlessLoop loop(HeadlessLoop::Clock::Virtual);
  loop.SetWorkerGrace(20ms);
  auto signal = std::make_shared<WorkerSignal>(loop);
  const TimePoint start = loop.Now();
  EXPECT_EQ(loop.WaitForWorkerOrMessage(*signal, 7000ms), WaitResult::TimedOut);
  // With no message and no signal, the virtual clock moves exactly one time-out past the start.
  EXPECT_EQ(loop.Now() - start, 7000ms);
  signal->Signal();
}

TEST(HeadlessLoopWait, ATimerFasterThanTheTimeOutWakesTheWaitEveryTick) {
  HeadlessLoop loop(HeadlessLoop::Clock::Virtual);
  loop.SetWorkerGrace(1ms);
  int ticks = 0;
  loop.StartTimer(1000ms, [&] { ++ticks; });
  auto signal = std::make_shared<WorkerSignal>(loop);
  // The caller's loop: each wake-up handles the messages and waits again with
  // the full time-out, so a stalled worker keeps the call alive.
  for (int i = 0; i < 20; ++i) {
    // The 1000ms timer fires well before the 7000ms time-out, so each wait ends with Message.
    ASSERT_EQ(loop.WaitForWorkerOrMessage(*signal, 7000ms), WaitResult::Message);
    loop.ProcessPendingEvents();
  }
  // Twenty ticks mean twenty virtual seconds, far past one 7000ms time-out, yet the wait never
  // reported TimedOut because each call started the time-out again.
  EXPECT_EQ(ticks, 20);
  signal->Signal();
  EXPECT_EQ(loop.WaitForWorkerOrMessage(*signal, 7000ms), WaitResult::WorkerEnded);
}

TEST(HeadlessLoopWait, RealClockWaitEndsWhenTheWorkerSignals) {
  HeadlessLoop loop(HeadlessLoop::Clock::Real);
  auto signal = std::make_shared<WorkerSignal>(loop);
  std::thread worker([signal] {
    std::this_thread::sleep_for(20ms);
    signal->Signal();
  });
  // On the real clock the wait ends when the worker signals after its 20ms sleep, well inside the
  // 5000ms time-out.
  EXPECT_EQ(loop.WaitForWorkerOrMessage(*signal, 5000ms), WaitResult::WorkerEnded);
  worker.join();
}

}  // namespace
}  // namespace korvane
