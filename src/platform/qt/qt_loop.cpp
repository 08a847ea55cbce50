#include "platform/qt/qt_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace korvane {

namespace {

// Exit codes of our own nested loops; any other code means that Qt itself was
// told to quit (the session ends), which ends the program's loop too.
constexpr int kConditionMet = 0x4B31;
constexpr int kQuitCode = 0x4B32;

bool IsUserMessage(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Close:
    case QEvent::Drop:
    case QEvent::WindowStateChange:
    case QEvent::Shortcut:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Counts user input as messages, so that a wait for a worker can tell that
// something happened while it blocked.
class QtLoop::InputCounter : public QObject {
 public:
  explicit InputCounter(std::uint64_t& messages) : messages_(messages) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (IsUserMessage(event->type()) && watched->isWidgetType()) ++messages_;
    return false;
  }

 private:
  std::uint64_t& messages_;
};

QtLoop::QtLoop()
    : guiThread_(QThread::currentThread()),
      context_(std::make_unique<QObject>()),
      inputCounter_(std::make_unique<InputCounter>(messages_)) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(inputCounter_.get());
  // A nested loop's condition may become true through input that reaches a
  // widget directly (a close button, Esc); check before every blocking wait.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(guiThread_)) {
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, context_.get(),
                     [this] { CheckFrames(); });
  }
}

QtLoop::~QtLoop() {
  std::lock_guard lock(workerMutex_);
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(inputCounter_.get());
  for (auto& [handle, timer] : timers_) delete timer.data();
}

void QtLoop::Post(std::function<void()> task) {
  pendingPosted_.fetch_add(1, std::memory_order_acq_rel);
  // One queued invocation per task keeps them in order and lets a task that
  // runs a nested loop see the tasks posted after it.
  QMetaObject::invokeMethod(
      context_.get(),
      [this, task = std::move(task)] {
        pendingPosted_.fetch_sub(1, std::memory_order_acq_rel);
        task();
        Handled();
      },
      Qt::QueuedConnection);
}

void QtLoop::Handled() {
  ++messages_;
  CheckFrames();
}

void QtLoop::CheckFrames() {
  const bool quit = quit_.load(std::memory_order_acquire);
  for (const Frame& frame : frames_) {
    if (quit) {
      frame.loop->exit(kQuitCode);
    } else if ((*frame.done)()) {
      frame.loop->exit(kConditionMet);
    }
  }
}

void QtLoop::ProcessPendingEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtLoop::RunUntil(const std::function<bool()>& done) {
  ProcessPendingEvents();
  while (!done() && !QuitRequested()) {
    QEventLoop loop;
    frames_.push_back({&done, &loop});
    const int code = loop.exec(QEventLoop::AllEvents);
    frames_.pop_back();
    if (code != kConditionMet && code != kQuitCode) Quit();
  }
}

void QtLoop::Quit() {
  quit_.store(true, std::memory_order_release);
  for (const Frame& frame : frames_) frame.loop->exit(kQuitCode);
  WakeUp();
}

bool QtLoop::QuitRequested() const { return quit_.load(std::memory_order_acquire); }

void QtLoop::ResetQuit() { quit_.store(false, std::memory_order_release); }

bool QtLoop::HasQueuedMessage() const {
  if (pendingPosted_.load(std::memory_order_acquire) > 0) return true;
  for (const auto& [handle, timer] : timers_) {
    if (timer && timer->isActive() && timer->remainingTime() == 0) return true;
  }
  return false;
}

WaitResult QtLoop::WaitForWorkerOrMessage(const WorkerSignal& worker, Milliseconds timeout) {
  const TimePoint deadline = Now() + timeout;
  const std::uint64_t before = messages_;
  for (;;) {
    if (worker.IsSignalled()) return WaitResult::WorkerEnded;
    if (messages_ != before || HasQueuedMessage()) return WaitResult::Message;
    const TimePoint now = Now();
    if (now >= deadline) return WaitResult::TimedOut;
    // Blocks until an event arrives, the deadline timer fires or the worker's
    // Signal() wakes the dispatcher. Input that arrives meanwhile is handled
    // here (Qt cannot peek at it) and reported as a message.
    const auto left = std::chrono::ceil<Milliseconds>(deadline - now);
    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    deadlineTimer.setTimerType(Qt::PreciseTimer);
    deadlineTimer.start(static_cast<int>(std::min<Milliseconds::rep>(left.count(), 1 << 30)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

TimerHandle QtLoop::StartTimer(Milliseconds interval, std::function<void()> tick) {
  const TimerHandle handle = nextTimer_++;
  auto* timer = new QTimer(context_.get());
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(static_cast<int>(std::clamp<Milliseconds::rep>(interval.count(), 1, 1 << 30)));
  QObject::connect(timer, &QTimer::timeout, context_.get(), [this, tick = std::move(tick)] {
    tick();
    Handled();
  });
  timers_[handle] = timer;
  timer->start();
  return handle;
}

void QtLoop::StopTimer(TimerHandle handle) {
  auto it = timers_.find(handle);
  if (it == timers_.end()) return;
  if (QTimer* timer = it->second.data()) {
    timer->stop();
    // The tick that stops its own timer is still running inside it.
    timer->deleteLater();
  }
  timers_.erase(it);
}

void QtLoop::WorkerFinished(std::atomic<bool>& done) {
  std::lock_guard lock(workerMutex_);
  done.store(true, std::memory_order_release);
  WakeUp();
}

TimePoint QtLoop::Now() const { return std::chrono::steady_clock::now(); }

void QtLoop::WakeUp() {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(guiThread_)) {
    dispatcher->wakeUp();
  }
}

}  // namespace korvane
