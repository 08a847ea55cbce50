// Document loads run on long-lived threads: a finished load's thread takes
// the next one, and a load that waits never holds up another.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "platform/html/loader_threads.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

// Runs a job and waits (bounded) until it has ended.
void RunAndWait(std::function<void()> job) {
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> done = ended->get_future();
  RunOnLoaderThread([job = std::move(job), ended] {
    job();
    ended->set_value();
  });
  ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
}

// A job's end is seen a moment before its thread waits again: a load that
// follows at once may rightly start another thread. Waiting for every loader
// to be idle again keeps the count exact on a loaded machine.
void WaitUntilAllIdle() {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (IdleLoaderThreadCount() != LoaderThreadCount() && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
  }
  ASSERT_EQ(IdleLoaderThreadCount(), LoaderThreadCount());
}

TEST(LoaderThreadsTest, LoadsOneAfterAnotherReuseTheirThreads) {
  std::thread::id loader;
  RunAndWait([&] { loader = std::this_thread::get_id(); });
  EXPECT_TRUE(loader != std::this_thread::get_id());
  WaitUntilAllIdle();
  const int threads = LoaderThreadCount();
  for (int i = 0; i < 20; ++i) {
    RunAndWait([] {});
    WaitUntilAllIdle();
  }
  EXPECT_EQ(LoaderThreadCount(), threads);
}

TEST(LoaderThreadsTest, ALoadThatWaitsDoesNotHoldUpAnother) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> blockedEnded;
  RunOnLoaderThread([released, &blockedEnded] {
    released.wait();
    blockedEnded.set_value();
  });
  bool ran = false;
  RunAndWait([&] { ran = true; });
  EXPECT_TRUE(ran);
  release.set_value();
  EXPECT_EQ(blockedEnded.get_future().wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace korvane
