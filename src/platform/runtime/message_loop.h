#pragma once
// The user-interface thread's event loop, as the program's waits need it.
// One implementation runs without a display (headless/), one on Qt (qt/).

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace korvane {

using Milliseconds = std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

class MessageLoop;

// The end of a worker thread, as the UI thread waits for it. Create it on the
// UI thread before starting the worker and share it (shared_ptr): the worker
// calls Signal() once when it is done, even after the waiter gave up.
class WorkerSignal {
 public:
  explicit WorkerSignal(MessageLoop& loop);
  ~WorkerSignal();
  WorkerSignal(const WorkerSignal&) = delete;
  WorkerSignal& operator=(const WorkerSignal&) = delete;

  void Signal();  // any thread, idempotent
  bool IsSignalled() const { return done_.load(std::memory_order_acquire); }

 private:
  MessageLoop& loop_;
  std::atomic<bool> claimed_{false};
  std::atomic<bool> done_{false};
};

enum class WaitResult { WorkerEnded, Message, TimedOut };

using TimerHandle = std::uint64_t;

class MessageLoop {
 public:
  virtual ~MessageLoop() = default;

  // Queues a task for the UI thread; safe from any thread. A posted task is a
  // window message: it wakes waits.
  virtual void Post(std::function<void()> task) = 0;

  // Handles every message that is queued or due now (posted tasks, due timer
  // ticks, user input), then returns.
  virtual void ProcessPendingEvents() = 0;

  // A nested loop: handles messages until `done()` holds (tested after each
  // message) or Quit() was called.
  virtual void RunUntil(const std::function<bool()>& done) = 0;
  virtual void Quit() = 0;
  virtual bool QuitRequested() const = 0;

  // MsgWaitForMultipleObjects on one worker: returns WorkerEnded when the
  // worker has signalled, Message as soon as a message is queued or a timer is
  // due (the message is left for the caller to handle), TimedOut when `timeout`
  // passes with neither.
  virtual WaitResult WaitForWorkerOrMessage(const WorkerSignal& worker, Milliseconds timeout) = 0;

  // A repeating timer whose ticks are messages of this loop.
  virtual TimerHandle StartTimer(Milliseconds interval, std::function<void()> tick) = 0;
  virtual void StopTimer(TimerHandle timer) = 0;

  // The loop's clock (a test may drive it).
  virtual TimePoint Now() const = 0;

  // Wakes a blocked wait without queuing a message; any thread.
  virtual void WakeUp() = 0;

  // Book-keeping of live workers (a test clock holds virtual time back while one
  // runs). Called by WorkerSignal. WorkerFinished sets `done` and wakes a
  // blocked wait; a loop whose waiter may destroy it as soon as it sees `done`
  // must set it under the same lock the waiter takes.
  virtual void WorkerStarted() {}
  virtual void WorkerFinished(std::atomic<bool>& done) {
    done.store(true, std::memory_order_release);
    WakeUp();
  }
};

// A delay that keeps handling messages.
void WaitMilliseconds(MessageLoop& loop, int milliseconds);

}  // namespace korvane
