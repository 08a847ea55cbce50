#pragma once
// The UI-thread loop without a display: posted tasks and timers, on the real
// clock (the headless program) or on a virtual clock (tests).
//
// On the virtual clock time moves only when the loop has nothing to do: a
// wait jumps straight to the next timer tick or to its own deadline, so a
// 240-second rule runs in microseconds. While a worker thread is live (an
// unsignalled WorkerSignal exists) the loop first holds virtual time back for
// up to `workerGrace` of real time, so that a loopback transfer can finish
// before a time-out is declared.

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "platform/runtime/message_loop.h"

namespace korvane {

class HeadlessLoop final : public MessageLoop {
 public:
  enum class Clock { Real, Virtual };

  explicit HeadlessLoop(Clock clock = Clock::Real);
  ~HeadlessLoop() override;

  void Post(std::function<void()> task) override;
  void ProcessPendingEvents() override;
  void RunUntil(const std::function<bool()>& done) override;
  void Quit() override;
  bool QuitRequested() const override;
  WaitResult WaitForWorkerOrMessage(const WorkerSignal& worker, Milliseconds timeout) override;
  TimerHandle StartTimer(Milliseconds interval, std::function<void()> tick) override;
  void StopTimer(TimerHandle timer) override;
  TimePoint Now() const override;
  void WakeUp() override;
  void WorkerStarted() override;
  void WorkerFinished(std::atomic<bool>& done) override;

  // Virtual clock: moves time forward by `duration`, firing every timer tick
  // that falls due on the way in time order, with posted tasks handled before
  // each tick. Does nothing on the real clock.
  void AdvanceBy(Milliseconds duration);
  // Virtual clock: real time a wait holds virtual time back while a worker
  // lives. Any thread may change it (a test shortens it once the request it
  // expects to stall has reached the server).
  void SetWorkerGrace(Milliseconds grace);
  // Virtual clock: a nested loop that has run this much virtual time without
  // its condition holding gives up (a test that forgot to close a window).
  void SetRunUntilHorizon(Milliseconds horizon) { horizon_ = horizon; }
  // Clears a Quit() so that the loop can run again (tests).
  void ResetQuit();

  Clock ClockKind() const { return clock_; }
  int LiveWorkers() const;

 private:
  struct Timer {
    Milliseconds interval;
    TimePoint due;
    std::function<void()> tick;
  };

  bool RunOnePostedTask();
  bool FireOneDueTimer(TimePoint now);
  void Fire(TimerHandle handle, TimePoint now);
  bool HasWorkLocked(TimePoint now) const;
  TimePoint NextDueLocked() const;
  // Blocks until there may be something to do, or `deadline`; on the virtual
  // clock may advance time. Returns false when nothing can ever happen.
  bool Idle(TimePoint deadline);

  const Clock clock_;
  mutable std::mutex mutex_;  // posted tasks and wake-ups come from worker threads
  std::mutex announceMutex_;  // a worker's end being announced; the destructor waits for it
  std::condition_variable cv_;
  std::deque<std::function<void()>> posted_;
  std::map<TimerHandle, Timer> timers_;  // UI thread only
  TimerHandle nextTimer_ = 1;
  TimePoint virtualNow_;
  int liveWorkers_ = 0;
  bool woken_ = false;
  bool quit_ = false;
  Milliseconds workerGrace_{2000};
  bool graceChanged_ = false;
  Milliseconds horizon_{24LL * 3600 * 1000};
};

}  // namespace korvane
