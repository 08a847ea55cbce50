/*
 * Runs save_ on one worker thread, started by the first Request and fed by two counters under
 * mutex_: requested_ counts asks, served_ the asks a finished save covered. Flush waits for
 * served_ to catch up, and Stop lets the worker serve what is pending before joining it.
 */
#include "platform/net/background_saver.h"

#include <system_error>

namespace korvane::net {

BackgroundSaver::BackgroundSaver(std::function<void()> save) : save_(std::move(save)) {}

BackgroundSaver::~BackgroundSaver() { Stop(); }

void BackgroundSaver::Request() {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      bool started = thread_.joinable();
      if (!started) {
        try {
          thread_ = std::thread([this] { Run(); });
          started = true;
        } catch (const std::system_error&) {
        }
      }
      if (started) {
        ++requested_;
        cv_.notify_all();
        return;
      }
    }
  }
  // Reached after Stop or when no thread could start; requested_ is not raised, so Flush never
  // waits for this save.
  save_();
}

void BackgroundSaver::Flush() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [this] { return served_ >= requested_; });
}

void BackgroundSaver::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopping_ = true;
    cv_.notify_all();
  }
  // Only this caller joins: stopping_ keeps Request from starting another.
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  stopped_ = true;
  cv_.notify_all();
}

void BackgroundSaver::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    cv_.wait(lock, [this] { return served_ < requested_ || stopping_; });
    // With stopping_ set but asks pending, the loop saves once more before returning.
    if (served_ >= requested_) return;  // stopping, nothing pending
    // Asks arriving while save_ runs stay above covered, so they cause exactly one more save.
    const std::uint64_t covered = requested_;
    lock.unlock();
    save_();
    lock.lock();
    served_ = covered;
    cv_.notify_all();
  }
}

}  // namespace korvane::net
