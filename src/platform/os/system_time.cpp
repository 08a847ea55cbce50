/*
 * Converts the real-time clock to FILETIME ticks: seconds times 10,000,000, plus nanoseconds
 * divided by 100, plus the 1601-to-1970 offset.
 */
#include "platform/os/system_time.h"

#include <ctime>

namespace korvane {

namespace {

// 1601-01-01 to 1970-01-01 in FILETIME ticks.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;

}  // namespace

std::int64_t SystemTimeAsFileTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return kUnixEpochTicks + static_cast<std::int64_t>(now.tv_sec) * 10000000LL + now.tv_nsec / 100;
}

}  // namespace korvane
