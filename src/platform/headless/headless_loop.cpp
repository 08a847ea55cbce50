#include "platform/headless/headless_loop.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace korvane {

HeadlessLoop::HeadlessLoop(Clock clock) : clock_(clock), virtualNow_(TimePoint{} + std::chrono::hours(1)) {}

HeadlessLoop::~HeadlessLoop() {
  // A worker may still be announcing its end to a waiter that has seen it.
  std::lock_guard announcing(announceMutex_);
}

TimePoint HeadlessLoop::Now() const {
  if (clock_ == Clock::Real) return std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  return virtualNow_;
}

void HeadlessLoop::Post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(task));
  cv_.notify_all();
}

void HeadlessLoop::WakeUp() {
  std::lock_guard lock(mutex_);
  woken_ = true;
  cv_.notify_all();
}

void HeadlessLoop::WorkerStarted() {
  std::lock_guard lock(mutex_);
  ++liveWorkers_;
}

void HeadlessLoop::WorkerFinished(std::atomic<bool>& done) {
  // The waiter may destroy the loop as soon as it sees `done`; the
  // destructor waits for this announcement to end. The waiter is woken
  // after the lock it takes is let go, or it would wake only to wait for it.
  std::lock_guard announcing(announceMutex_);
  {
    std::lock_guard lock(mutex_);
    done.store(true, std::memory_order_release);
    --liveWorkers_;
    woken_ = true;
  }
  cv_.notify_all();
}

int HeadlessLoop::LiveWorkers() const {
  std::lock_guard lock(mutex_);
  return liveWorkers_;
}

void HeadlessLoop::Quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  cv_.notify_all();
}

bool HeadlessLoop::QuitRequested() const {
  std::lock_guard lock(mutex_);
  return quit_;
}

void HeadlessLoop::ResetQuit() {
  std::lock_guard lock(mutex_);
  quit_ = false;
}

TimerHandle HeadlessLoop::StartTimer(Milliseconds interval, std::function<void()> tick) {
  if (interval < Milliseconds(1)) interval = Milliseconds(1);
  TimerHandle handle = nextTimer_++;
  timers_[handle] = Timer{interval, Now() + interval, std::move(tick)};
  return handle;
}

void HeadlessLoop::StopTimer(TimerHandle timer) { timers_.erase(timer); }

TimePoint HeadlessLoop::NextDueLocked() const {
  TimePoint next = TimePoint::max();
  for (const auto& [handle, timer] : timers_) {
    if (timer.due < next) next = timer.due;
  }
  return next;
}

bool HeadlessLoop::HasWorkLocked(TimePoint now) const {
  return !posted_.empty() || NextDueLocked() <= now;
}

bool HeadlessLoop::RunOnePostedTask() {
  std::function<void()> task;
  {
    std::lock_guard lock(mutex_);
    if (posted_.empty()) return false;
    task = std::move(posted_.front());
    posted_.pop_front();
  }
  task();
  return true;
}

bool HeadlessLoop::FireOneDueTimer(TimePoint now) {
  // The earliest due timer first, so that ticks keep their time order.
  auto earliest = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.due <= now && (earliest == timers_.end() || it->second.due < earliest->second.due)) {
      earliest = it;
    }
  }
  if (earliest == timers_.end()) return false;
  Fire(earliest->first, now);
  return true;
}

void HeadlessLoop::Fire(TimerHandle handle, TimePoint now) {
  Timer& timer = timers_.at(handle);
  // Rescheduled before the tick runs: a handler may run a nested loop in which
  // this timer ticks again, as it would on the desktop. A late real-clock
  // timer ticks once and catches up, like coalesced timer messages.
  timer.due += timer.interval;
  if (clock_ == Clock::Real && timer.due <= now) timer.due = now + timer.interval;
  auto tick = timer.tick;  // the timer may be stopped by its own tick
  tick();
}

void HeadlessLoop::ProcessPendingEvents() {
  // Only what is queued or due now; a timer ticks at most once per call.
  const TimePoint now = Now();
  while (RunOnePostedTask()) {
  }
  std::vector<std::pair<TimePoint, TimerHandle>> due;
  for (const auto& [handle, timer] : timers_) {
    if (timer.due <= now) due.emplace_back(timer.due, handle);
  }
  std::sort(due.begin(), due.end());
  for (const auto& [when, handle] : due) {
    auto it = timers_.find(handle);
    if (it == timers_.end() || it->second.due > now) continue;
    Fire(handle, now);
    while (RunOnePostedTask()) {
    }
  }
}

void HeadlessLoop::SetWorkerGrace(Milliseconds grace) {
  {
    std::lock_guard lock(mutex_);
    workerGrace_ = grace;
    graceChanged_ = true;
  }
  // A wait already holding time back starts again with the new grace.
  cv_.notify_all();
}

bool HeadlessLoop::Idle(TimePoint deadline) {
  std::unique_lock lock(mutex_);
  if (quit_ || woken_ || !posted_.empty()) {
    woken_ = false;
    return true;
  }
  const TimePoint nextDue = NextDueLocked();
  const TimePoint until = std::min(deadline, nextDue);
  if (clock_ == Clock::Real) {
    if (until == TimePoint::max()) {
      cv_.wait(lock, [&] { return quit_ || woken_ || !posted_.empty(); });
    } else {
      cv_.wait_until(lock, until, [&] { return quit_ || woken_ || !posted_.empty(); });
    }
    woken_ = false;
    return true;
  }
  // Virtual clock: give a live worker some real time before time jumps.
  if (liveWorkers_ > 0) {
    graceChanged_ = false;
    bool happened = cv_.wait_for(lock, workerGrace_, [&] {
      return quit_ || woken_ || !posted_.empty() || liveWorkers_ == 0 || graceChanged_;
    });
    if (happened) {
      if (!graceChanged_) woken_ = false;
      return true;
    }
  }
  if (until == TimePoint::max()) return false;
  if (until > virtualNow_) virtualNow_ = until;
  return true;
}

void HeadlessLoop::RunUntil(const std::function<bool()>& done) {
  const TimePoint start = Now();
  for (;;) {
    ProcessPendingEvents();
    if (done() || QuitRequested()) return;
    if (clock_ == Clock::Virtual && Now() - start > horizon_) {
      std::fprintf(stderr, "HeadlessLoop: nested loop gave up after its virtual horizon\n");
      return;
    }
    if (!Idle(TimePoint::max())) {
      std::fprintf(stderr, "HeadlessLoop: nested loop has nothing left to wait for\n");
      return;
    }
  }
}

WaitResult HeadlessLoop::WaitForWorkerOrMessage(const WorkerSignal& worker, Milliseconds timeout) {
  const TimePoint deadline = Now() + timeout;
  for (;;) {
    const TimePoint now = Now();
    {
      std::lock_guard lock(mutex_);
      if (worker.IsSignalled()) return WaitResult::WorkerEnded;
      if (HasWorkLocked(now)) return WaitResult::Message;
    }
    if (now >= deadline) return WaitResult::TimedOut;
    if (!Idle(deadline)) return WaitResult::TimedOut;
  }
}

void HeadlessLoop::AdvanceBy(Milliseconds duration) {
  if (clock_ != Clock::Virtual) return;
  const TimePoint target = Now() + duration;
  for (;;) {
    while (RunOnePostedTask()) {
    }
    TimePoint next;
    {
      std::lock_guard lock(mutex_);
      next = NextDueLocked();
      if (next > target) break;
      if (next > virtualNow_) virtualNow_ = next;
    }
    FireOneDueTimer(next);
  }
  {
    std::lock_guard lock(mutex_);
    if (target > virtualNow_) virtualNow_ = target;
  }
  while (RunOnePostedTask()) {
  }
}

}  // namespace korvane
