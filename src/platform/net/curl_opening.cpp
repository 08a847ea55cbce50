/*
 * Keeps one process-wide hold on opening libcurl. The holding thread records a deadline and its
 * own id, and any other thread waits here until a release clears the deadline or the deadline
 * passes.
 */
#include "platform/net/curl_opening.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace korvane::net {

namespace {

struct Hold {
  std::mutex mutex;
  std::condition_variable released;
  std::optional<std::chrono::steady_clock::time_point> until;
  std::thread::id holder;
};

Hold& TheHold() {
  static Hold hold;
  return hold;
}

}  // namespace

void HoldCurlOpening(std::chrono::milliseconds limit) {
  Hold& hold = TheHold();
  std::lock_guard lock(hold.mutex);
  hold.until = std::chrono::steady_clock::now() + limit;
  hold.holder = std::this_thread::get_id();
}

void ReleaseCurlOpening() {
  Hold& hold = TheHold();
  {
    std::lock_guard lock(hold.mutex);
    hold.until.reset();
  }
  hold.released.notify_all();
}

void WaitUntilCurlMayOpen() {
  Hold& hold = TheHold();
  std::unique_lock lock(hold.mutex);
  // Return at once when there is no hold or the caller holds it. The predicate survives spurious
  // wakeups, and reaching the deadline ends the wait without any release.
  if (!hold.until || hold.holder == std::this_thread::get_id()) return;
  hold.released.wait_until(lock, *hold.until, [&] { return !hold.until; });
}

}  // namespace korvane::net
