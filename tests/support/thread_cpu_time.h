#pragma once
// The CPU time of one thread, readable from any thread while it lives: what
// a test sees a thread burn while it should be asleep.

#include <pthread.h>
#include <time.h>

#include <chrono>

namespace korvane::testing {

// The clock of the calling thread, for another thread to read.
inline clockid_t CpuClockOfThisThread() {
  clockid_t clock{};
  if (pthread_getcpuclockid(pthread_self(), &clock) != 0) clock = CLOCK_THREAD_CPUTIME_ID;
  return clock;
}

inline std::chrono::microseconds CpuTime(clockid_t clock = CLOCK_THREAD_CPUTIME_ID) {
  timespec now{};
  clock_gettime(clock, &now);
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::seconds(now.tv_sec) +
                                                               std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace korvane::testing
