#include "platform/net/worker_wait.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>

#include "platform/net/curl_handles.h"
#include "platform/runtime/worker_threads.h"

namespace korvane::net {

namespace {

// A call's work while it runs on a pool thread, until its waiter (or, for
// an abandoned one, a later call) sees that it has ended.
struct Worker {
  std::uint64_t id;
  std::function<void()> cancel;
  std::shared_ptr<std::atomic<bool>> done;
};

std::mutex registryMutex;
std::uint64_t nextWorkerId = 1;  // under registryMutex
std::list<Worker>& Registry() {
  static auto* workers = new std::list<Worker>;  // never destroyed: the exit still reads it
  return *workers;
}

// Stopped by the exit before the TLS library goes, never by a destructor.
WorkerThreads& Threads() {
  static auto* threads = new WorkerThreads;
  return *threads;
}

// Forgets the abandoned workers that have ended since, with their cancels.
void ForgetEndedWorkers() {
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
}

void Forget(std::uint64_t worker) {
  std::list<Worker> mine;
  std::lock_guard lock(registryMutex);
  auto& workers = Registry();
  for (auto it = workers.begin(); it != workers.end(); ++it) {
    if (it->id == worker) {
      mine.splice(mine.end(), workers, it);
      break;
    }
  }
}

}  // namespace

WorkerOutcome RunWorkerHandlingMessages(MessageLoop& loop, std::function<void()> work,
                                        Milliseconds timeout, std::function<void()> cancel) {
  EnsureCurlInitialised();  // registers the exit's stop of the workers
  ForgetEndedWorkers();
  auto signal = std::make_shared<WorkerSignal>(loop);
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::uint64_t self = 0;
  {
    std::lock_guard lock(registryMutex);
    self = nextWorkerId++;
    Registry().push_back(Worker{self, std::move(cancel), done});
  }
  // What the work holds is released before its waiter goes on.
  const bool started = Threads().Run(std::move(work), [signal, done] {
    signal->Signal();
    done->store(true);
  });
  if (!started) {
    Forget(self);
    signal->Signal();
    return WorkerOutcome::NotStarted;
  }
  // Asleep until the worker's end or a message wakes the loop.
  for (;;) {
    const WaitResult result = loop.WaitForWorkerOrMessage(*signal, timeout);
    loop.ProcessPendingEvents();
    if (result == WaitResult::WorkerEnded) {
      Forget(self);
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
  // A worker's work runs even when it had not started: cancelled by now, it
  // ends at once, and whoever handed it over may count on its end.
  Threads().Stop(WorkerThreads::Waiting::Run);
}

int UnfinishedWorkers() {
  std::lock_guard lock(registryMutex);
  return static_cast<int>(Registry().size());
}

}  // namespace korvane::net
