#pragma once
// The UI-thread loop on Qt's event loop: posted tasks are queued invocations,
// timers are precise QTimers, nested loops are QEventLoops that end as soon as
// their condition holds.

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/message_loop.h"

class QEventLoop;

namespace korvane {

class QtLoop final : public MessageLoop {
 public:
  // Needs the QApplication (or QCoreApplication) of this thread.
  QtLoop();
  ~QtLoop() override;
  QtLoop(const QtLoop&) = delete;
  QtLoop& operator=(const QtLoop&) = delete;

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
  void WorkerFinished(std::atomic<bool>& done) override;

  // Clears a Quit() so that the loop can run again (tests).
  void ResetQuit();

 private:
  class InputCounter;
  struct Frame {
    const std::function<bool()>* done;
    QEventLoop* loop;
  };

  // After each message: ends every nested loop whose condition now holds.
  void Handled();
  void CheckFrames();
  bool HasQueuedMessage() const;

  QThread* const guiThread_;
  std::unique_ptr<QObject> context_;  // GUI thread: receiver of tasks and owner of timers
  std::unique_ptr<InputCounter> inputCounter_;
  std::atomic<int> pendingPosted_{0};
  std::atomic<bool> quit_{false};
  std::map<TimerHandle, QPointer<QTimer>> timers_;
  TimerHandle nextTimer_ = 1;
  std::vector<Frame> frames_;
  std::uint64_t messages_ = 0;  // tasks, ticks and input handled so far
  // A worker's end is set and announced under this lock, and the destructor
  // takes it too: a waiter that saw the end may tear the loop down while the
  // worker is still announcing it.
  std::mutex workerMutex_;
};

}  // namespace korvane
