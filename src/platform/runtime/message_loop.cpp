#include "platform/runtime/message_loop.h"

namespace korvane {

WorkerSignal::WorkerSignal(MessageLoop& loop) : loop_(loop) { loop_.WorkerStarted(); }

WorkerSignal::~WorkerSignal() { Signal(); }

void WorkerSignal::Signal() {
  if (claimed_.exchange(true, std::memory_order_acq_rel)) return;
  // The last touch of the loop: once a waiter sees the end it may go on and
  // tear the loop down.
  loop_.WorkerFinished(done_);
}

void WaitMilliseconds(MessageLoop& loop, int milliseconds) {
  if (milliseconds <= 0) {
    loop.ProcessPendingEvents();
    return;
  }
  bool elapsed = false;
  TimerHandle timer = loop.StartTimer(Milliseconds(milliseconds), [&elapsed] { elapsed = true; });
  loop.RunUntil([&elapsed] { return elapsed; });
  loop.StopTimer(timer);
}

}  // namespace korvane
