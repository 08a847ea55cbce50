#include "platform/net/worker_wait.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/net/curl_handles.h"

namespace korvane::net {

namespace {

struct Worker {
  std::uint64_t id;
  std::thread thread;
  std::function<void()> cancel;
  std::shared_ptr<std::atomic<bool>> done;
};

std::mutex registryMutex;
std::uint64_t nextWorkerId = 1;  // under registryMutex
std::list<Worker>& Registry() {
  static auto* workers = new std::list<Worker>;  // never destroyed: the exit still reads it
  return *workers;
}

// Joins the abandoned workers that have ended since, so that they do not pile up.
void JoinEndedWorkers() {
  std::list<Worker> ended;
  {
    std::lock_guard lock(registryMutex);
    auto& workers = Registry();
    for (auto it = workers.begin(); it != workers.end();) {
      auto next = std::next(it);
      if (it->done->load()) ended.splice(ended.end(), workers, it);
      it = next;
    }
  }
  for (Worker& worker : ended) worker.thread.join();
}

// Takes the worker out of the registry and joins it; nothing when the exit
// has taken it already.
void Join(std::uint64_t worker) {
  std::list<Worker> mine;
  {
    std::lock_guard lock(registryMutex);
    auto& workers = Registry();
    for (auto it = workers.begin(); it != workers.end(); ++it) {
      if (it->id == worker) {
        mine.splice(mine.end(), workers, it);
        break;
      }
    }
  }
  for (Worker& w : mine) w.thread.join();
}

}  // namespace

WorkerOutcome RunWorkerHandlingMessages(MessageLoop& loop, std::function<void()> work,
                                        Milliseconds timeout, std::function<void()> cancel) {
  EnsureCurlInitialised();  // registers the exit's joining of workers
  JoinEndedWorkers();
  auto signal = std::make_shared<WorkerSignal>(loop);
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::uint64_t self = 0;
  {
    std::lock_guard lock(registryMutex);
    auto& workers = Registry();
    self = nextWorkerId++;
    workers.push_back(Worker{self, std::thread(), std::move(cancel), done});
    try {
      workers.back().thread = std::thread([signal, done, work = std::move(work)] {
        work();
        signal->Signal();
        done->store(true);
      });
    } catch (const std::system_error&) {
      workers.pop_back();
      signal->Signal();
      return WorkerOutcome::NotStarted;
    }
  }
  for (;;) {
    const WaitResult result = loop.WaitForWorkerOrMessage(*signal, timeout);
    loop.ProcessPendingEvents();
    if (result == WaitResult::WorkerEnded) {
      Join(self);
      return WorkerOutcome::Ended;
    }
    if (result == WaitResult::TimedOut) {
      // Abandoned: signalled on the worker's behalf so that it stops counting
      // as live and never reaches the loop, which may be gone by the time the
      // worker ends. Its own Signal() later is a no-op.
      signal->Signal();
      std::function<void()> cancelWorker;
      {
        std::lock_guard lock(registryMutex);
        for (Worker& w : Registry()) {
          if (w.id == self) cancelWorker = w.cancel;
        }
      }
      if (cancelWorker) cancelWorker();
      return WorkerOutcome::TimedOut;
    }
  }
}

void FinishAllWorkers() {
  std::list<Worker> all;
  {
    std::lock_guard lock(registryMutex);
    all.splice(all.end(), Registry());
  }
  for (Worker& worker : all) {
    if (worker.cancel) worker.cancel();
  }
  for (Worker& worker : all) {
    if (worker.thread.joinable() && worker.thread.get_id() != std::this_thread::get_id()) {
      worker.thread.join();
    } else if (worker.thread.joinable()) {
      worker.thread.detach();  // the exit came from this worker itself
    }
  }
}

int UnjoinedWorkers() {
  std::lock_guard lock(registryMutex);
  return static_cast<int>(Registry().size());
}

}  // namespace korvane::net
