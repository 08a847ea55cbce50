// Long-lived worker threads: a thread between jobs sleeps until the next one.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/runtime/worker_threads.h"
#include "support/thread_cpu_time.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::CpuClockOfThisThread;
using testing::CpuTime;

// A laptop runs the program all day: a thread with nothing to do must use
// no CPU, not stay awake watching for the next job. Each job notes its
// thread's CPU time as it ends; a while later the thread, idle since, must
// have used next to nothing more. (Watching awake for half a millisecond
// after every job burns about that much CPU each time.)
TEST(WorkerThreadsTest, AThreadBetweenJobsSleeps) {
  WorkerThreads threads;
  std::chrono::microseconds idleCpu{0};
  std::thread::id first;
  for (int job = 0; job < 10; ++job) {
    std::promise<std::pair<clockid_t, std::chrono::microseconds>> ended;
    auto end = ended.get_future();
    std::thread::id ranOn;
    ASSERT_TRUE(threads.Run([&] {
      ranOn = std::this_thread::get_id();
      const clockid_t clock = CpuClockOfThisThread();
      ended.set_value({clock, CpuTime(clock)});
    }));
    ASSERT_EQ(end.wait_for(10s), std::future_status::ready);
    const auto [clock, atEnd] = end.get();
    // Idle again (counted so a moment after the job), then left alone a while.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (threads.Idle() != threads.Count() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(100us);
    }
    std::this_thread::sleep_for(5ms);
    idleCpu += CpuTime(clock) - atEnd;
    if (job == 0) first = ranOn;
    // One thread serves jobs that come one after another.
    EXPECT_EQ(ranOn, first);
  }
  EXPECT_LT(idleCpu.count(), 1000) << "microseconds of CPU while idle";
  EXPECT_EQ(threads.Count(), 1);
}

}  // namespace
}  // namespace korvane
