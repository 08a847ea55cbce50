#pragma once
// The system clock in the unit the program's time stamps are computed from.

#include <cstdint>

namespace korvane {

// Ticks of 100 nanoseconds since 1601-01-01 UTC (a FILETIME), from the
// real-time clock.
std::int64_t SystemTimeAsFileTime();

}  // namespace korvane
