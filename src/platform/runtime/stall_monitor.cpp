// The UI thread's stall monitor.

#include "platform/runtime/stall_monitor.h"

#include <algorithm>

namespace korvane {

StallMonitor::StallMonitor(MessageLoop& loop, Milliseconds interval) : loop_(loop) {
  // Reset runs before the timer starts, so the first gap is measured from construction.
  Reset();
  timer_ = loop_.StartTimer(interval, [this] { Tick(); });
}

StallMonitor::~StallMonitor() { loop_.StopTimer(timer_); }

void StallMonitor::Reset() {
  last_ = loop_.Now();
  ticked_ = false;
  longest_ = {};
}

void StallMonitor::Tick() {
  const TimePoint now = loop_.Now();
  // Example: ticks at 10 ms and 14 ms make a 4 ms gap, and longest_ keeps the maximum.
  longest_ = std::max(longest_, now - last_);
  last_ = now;
  ticked_ = true;
}

double StallMonitor::LongestGapMs() const {
  if (!ticked_) return 0;
  // The gap since the last tick counts too, so a stall that is still going on shows up.
  const auto open = loop_.Now() - last_;
  return std::chrono::duration<double, std::milli>(std::max(longest_, open)).count();
}

}  // namespace korvane
