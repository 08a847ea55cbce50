// The document loaders' threads: a pool that grows to the number of loads
// running at once and keeps its threads until the exit joins them.

#include "platform/html/loader_threads.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane {
namespace {

class LoaderThreads {
 public:
  ~LoaderThreads() {
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      dropped.swap(jobs_);
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  void Run(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
    if (idle_ < jobs_.size()) {
      ++idle_;  // free from its start: a thread not yet running is not busy
      threads_.emplace_back([this] { Serve(); });
    } else {
      wake_.notify_one();
    }
  }

  int Count() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(threads_.size());
  }

  int Idle() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(idle_);
  }

 private:
  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (stopping_) return;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      job = nullptr;  // its captures go before the thread counts as idle
      lock.lock();
      ++idle_;
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

LoaderThreads& Pool() {
  static LoaderThreads pool;
  return pool;
}

}  // namespace

void RunOnLoaderThread(std::function<void()> job) { Pool().Run(std::move(job)); }

int LoaderThreadCount() { return Pool().Count(); }

int IdleLoaderThreadCount() { return Pool().Idle(); }

}  // namespace korvane
