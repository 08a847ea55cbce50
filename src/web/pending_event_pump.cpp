#include "web/pending_event_pump.h"

#include "platform/runtime/message_loop.h"

namespace korvane {

namespace {
// The clock is read every few calls only: a call can be a single comparison.
constexpr long long kCallsPerClockRead = 16;
constexpr auto kInterval = std::chrono::milliseconds(1);
}  // namespace

bool PendingEventPump::Check() {
  nextCheck_ = calls_ + kCallsPerClockRead;
  const auto now = std::chrono::steady_clock::now();
  if (started_ && now - last_ < kInterval) return false;
  started_ = true;
  loop_.ProcessPendingEvents();
  last_ = std::chrono::steady_clock::now();
  return true;
}

}  // namespace korvane
