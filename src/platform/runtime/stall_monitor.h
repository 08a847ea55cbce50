#pragma once
// Watches how long the UI thread goes without handling its events: a 1 ms
// timer notes the time between two of its ticks, and the longest such gap is
// the longest stall (the timer's own interval included). On a loop's virtual
// clock it measures virtual time.

#include "platform/runtime/message_loop.h"

namespace korvane {

class StallMonitor {
 public:
  explicit StallMonitor(MessageLoop& loop, Milliseconds interval = Milliseconds(1));
  ~StallMonitor();
  StallMonitor(const StallMonitor&) = delete;
  StallMonitor& operator=(const StallMonitor&) = delete;

  // Forgets the gaps so far: the next measure starts now.
  void Reset();
  // The longest gap between two ticks since the start or the last Reset,
  // counting the one still open up to now; 0 before the first tick.
  double LongestGapMs() const;

 private:
  void Tick();

  MessageLoop& loop_;
  TimerHandle timer_ = 0;
  TimePoint last_{};
  bool ticked_ = false;
  TimePoint::duration longest_{};
};

}  // namespace korvane
