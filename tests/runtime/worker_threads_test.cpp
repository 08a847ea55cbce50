// Long-lived worker threads: a thread between jobs sleeps until the next one,
// and the next one goes to the thread that has just become free.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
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
  auto leastIdleCpu = std::chrono::microseconds::max();
  std::thread::id first;
  for (int job = 0; job < 10; ++job) {
    // Shared: the job may still be inside set_value when this side goes on.
    auto ended = std::make_shared<std::promise<std::pair<clockid_t, std::chrono::microseconds>>>();
    auto end = ended->get_future();
    std::thread::id ranOn;
    ASSERT_TRUE(threads.Run([&ranOn, ended] {
      ranOn = std::this_thread::get_id();
      const clockid_t clock = CpuClockOfThisThread();
      ended->set_value({clock, CpuTime(clock)});
    }));
    ASSERT_EQ(end.wait_for(10s), std::future_status::ready);
    const auto [clock, atEnd] = end.get();
    // Idle again (counted so a moment after the job), then left alone a while.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (threads.Idle() != threads.Count() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(100us);
    }
    std::this_thread::sleep_for(5ms);
    leastIdleCpu = std::min(leastIdleCpu, CpuTime(clock) - atEnd);
    if (job == 0) first = ranOn;
    // One thread serves jobs that come one after another.
    EXPECT_EQ(ranOn, first);
  }
  // The least of the pauses: a loaded machine's noise lands on a few of them,
  // a spinning thread costs its half millisecond after every job.
  EXPECT_LT(leastIdleCpu.count(), 250) << "microseconds of CPU while idle, in the quietest pause";
  EXPECT_EQ(threads.Count(), 1);
}

// A request's waiter hands over its next request as soon as it is told of
// the last one's end: that thread must be free by then, or every request
// would go to another, colder thread (and the pool would grow for nothing).
TEST(WorkerThreadsTest, AJobHandedOverWhenTheLastEndIsToldFindsItsThreadFree) {
  WorkerThreads threads;
  std::thread::id first;
  for (int job = 0; job < 20; ++job) {
    std::thread::id ranOn;
    auto told = std::make_shared<std::promise<void>>();
    auto end = told->get_future();
    ASSERT_TRUE(threads.Run([&ranOn] { ranOn = std::this_thread::get_id(); }, [told] { told->set_value(); }));
    ASSERT_EQ(end.wait_for(10s), std::future_status::ready);
    if (job == 0) first = ranOn;
    EXPECT_EQ(ranOn, first);
  }
  EXPECT_EQ(threads.Count(), 1);
}

}  // namespace
}  // namespace korvane
