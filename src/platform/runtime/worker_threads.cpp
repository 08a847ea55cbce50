#include "platform/runtime/worker_threads.h"

#include <system_error>

#include "platform/runtime/spin_wait.h"

namespace korvane {

namespace {
constexpr std::chrono::microseconds kAwakeAfterJob{500};
}  // namespace

bool WorkerThreads::Run(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  if (stopping_) return false;
  jobs_.push_back(std::move(job));
  queued_.store(jobs_.size(), std::memory_order_release);
  if (idle_ >= jobs_.size()) {
    wake_.notify_one();
    return true;
  }
  try {
    threads_.emplace_back([this] { Serve(); });
  } catch (const std::system_error&) {
    jobs_.pop_back();
    queued_.store(jobs_.size(), std::memory_order_release);
    return false;
  }
  ++idle_;  // free from its start: a thread not yet running is not busy
  return true;
}

void WorkerThreads::Stop(Waiting waiting) {
  std::deque<std::function<void()>> dropped;
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    if (waiting == Waiting::Drop) {
      dropped.swap(jobs_);
      queued_.store(0, std::memory_order_release);
    }
    threads.swap(threads_);
  }
  wake_.notify_all();
  dropped.clear();
  for (std::thread& thread : threads) {
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();  // the stop came from a job of this very thread
    } else {
      thread.join();
    }
  }
}

int WorkerThreads::Count() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(threads_.size());
}

int WorkerThreads::Idle() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(idle_);
}

void WorkerThreads::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (jobs_.empty() && !stopping_) {
      // Jobs often come in runs (a list's pages, a post and the page after
      // it): a thread that stays awake a moment takes the next one unwoken.
      lock.unlock();
      SpinUntil([this] { return queued_.load(std::memory_order_acquire) != 0; }, kAwakeAfterJob);
      lock.lock();
    }
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    if (jobs_.empty()) return;  // stopping, and nothing left to run
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    queued_.store(jobs_.size(), std::memory_order_release);
    lock.unlock();
    job();
    job = nullptr;  // its captures go before the thread counts as idle
    lock.lock();
    ++idle_;
  }
}

}  // namespace korvane
