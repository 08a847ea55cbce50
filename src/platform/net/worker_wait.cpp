#include "platform/net/worker_wait.h"

#include <system_error>
#include <thread>

namespace korvane::net {

WorkerOutcome RunWorkerHandlingMessages(MessageLoop& loop, std::function<void()> work,
                                        Milliseconds timeout) {
  auto signal = std::make_shared<WorkerSignal>(loop);
  try {
    std::thread([signal, work = std::move(work)] {
      work();
      signal->Signal();
    }).detach();
  } catch (const std::system_error&) {
    signal->Signal();
    return WorkerOutcome::NotStarted;
  }
  for (;;) {
    const WaitResult result = loop.WaitForWorkerOrMessage(*signal, timeout);
    loop.ProcessPendingEvents();
    if (result == WaitResult::WorkerEnded) return WorkerOutcome::Ended;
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
