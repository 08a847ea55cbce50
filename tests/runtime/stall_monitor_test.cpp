// The stall monitor finds a task that keeps the UI thread from its events.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/headless/headless_loop.h"
#include "platform/runtime/stall_monitor.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

// Holds the UI thread without handling events for `duration` of real time:
// the stall under test, not a wait for something.
void Stall(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
  }
}

TEST(StallMonitorTest, ReportsAStallOfTheLoopAndForgetsItOnReset) {
  HeadlessLoop loop(HeadlessLoop::Clock::Real);
  StallMonitor monitor(loop);
  EXPECT_EQ(monitor.LongestGapMs(), 0) << "no tick yet";

  bool stalled = false;
  int ticksAfter = 0;
  loop.Post([&] {
    Stall(30ms);
    stalled = true;
  });
  const TimerHandle counter = loop.StartTimer(1ms, [&] { ticksAfter += stalled ? 1 : 0; });
  loop.RunUntil([&] { return ticksAfter >= 3; });
  loop.StopTimer(counter);
  EXPECT_GE(monitor.LongestGapMs(), 30.0);

  monitor.Reset();
  EXPECT_EQ(monitor.LongestGapMs(), 0);
}

TEST(StallMonitorTest, OnTheVirtualClockTicksLeaveNoGapBeyondTheirInterval) {
  HeadlessLoop loop(HeadlessLoop::Clock::Virtual);
  StallMonitor monitor(loop, 5ms);
  loop.AdvanceBy(200ms);
  EXPECT_DOUBLE_EQ(monitor.LongestGapMs(), 5.0);
}

}  // namespace
}  // namespace korvane
