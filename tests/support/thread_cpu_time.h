#pragma once
// The CPU time of one thread, readable from any thread while it lives: what
// a test sees a thread burn while it should be asleep.

#include <pthread.h>
#include <time.h>

#include <algorithm>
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

// The least CPU time the calling thread spent in any one of `calls` runs of
// `call`. A thread that burns CPU while it should sleep does so on every call,
// while a loaded machine adds its noise (page faults, a late wake-up) to a few
// calls only: the least of them tells the two apart where a sum would not.
template <class Call>
std::chrono::microseconds LeastCpuOfCalls(int calls, Call&& call) {
  auto least = std::chrono::microseconds::max();
  for (int i = 0; i < calls; ++i) {
    const auto before = CpuTime();
    call();
    least = std::min(least, CpuTime() - before);
  }
  return least;
}

}  // namespace korvane::testing
