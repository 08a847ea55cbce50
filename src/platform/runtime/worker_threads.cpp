#include "platform/runtime/worker_threads.h"

#include <system_error>

namespace korvane {

bool WorkerThreads::Run(std::function<void()> job, std::function<void()> then) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    jobs_.push_back(Job{std::move(job), std::move(then)});
    if (idle_ < jobs_.size()) {
      try {
        threads_.emplace_back([this] { Serve(); });
      } catch (const std::system_error&) {
        jobs_.pop_back();
        return false;
      }
      ++idle_;  // free from its start: a thread not yet running is not busy
      return true;
    }
  }
  // Woken after the lock is let go, so that the sleeping thread does not wake
  // only to wait for it.
  wake_.notify_one();
  return true;
}

void WorkerThreads::Stop(Waiting waiting) {
  std::deque<Job> dropped;
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    if (waiting == Waiting::Drop) {
      dropped.swap(jobs_);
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
    // Asleep until a job or the stop comes: an idle thread costs no CPU.
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    if (jobs_.empty()) return;  // stopping, and nothing left to run
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job.run();
    job.run = nullptr;  // its captures go before the thread counts as idle
    lock.lock();
    ++idle_;
    if (job.then) {
      lock.unlock();
      job.then();
      job.then = nullptr;
      lock.lock();
    }
  }
}

}  // namespace korvane
