#include "platform/net/worker_wait.h"

#include <system_error>
#include <thread>

namespace korvane::net {

WorkerOutcome RunWorkerHandlingMessages(MessageLoop& loop, std::function<void()> work,
                                        Milliseconds timeout) {
  auto signal = std::make_shared<WorkerSignal>(loop);
  // WorkerSignal::Signal() marks the worker done before it tells the loop, so
  // the waiter could return, and a test tear its loop down, while the worker
  // is still inside the loop. The waiter therefore also waits for Signal()
  // to have returned; that takes microseconds.
  auto signalReturned = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread([signal, signalReturned, work = std::move(work)] {
      work();
      signal->Signal();
      signalReturned->store(true, std::memory_order_release);
    }).detach();
  } catch (const std::system_error&) {
    signal->Signal();
    return WorkerOutcome::NotStarted;
  }
  for (;;) {
    const WaitResult result = loop.WaitForWorkerOrMessage(*signal, timeout);
    loop.ProcessPendingEvents();
    if (result == WaitResult::WorkerEnded) {
      while (!signalReturned->load(std::memory_order_acquire)) std::this_thread::yield();
      return WorkerOutcome::Ended;
    }
    if (result == WaitResult::TimedOut) {
      // Abandoned: signalled on the worker's behalf so that it stops counting
      // as live and never reaches the loop, which may be gone by the time the
      // worker ends. Its own Signal() later is a no-op.
      signal->Signal();
      return WorkerOutcome::TimedOut;
    }
  }
}

}  // namespace korvane::net
