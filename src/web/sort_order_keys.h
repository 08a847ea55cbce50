#pragma once
// Reading the key texts of a column sort as numbers and date-times. The
// cells of a list column are nearly always plain digits or a plain
// "2014-3-9 12:30"; those are read here directly, and every other text goes
// to ToNumber or ToDateTime, so the values are always theirs, bit for bit.

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane {

// ToNumber(text).
double SortNumber(std::string_view text);

// ToDateTime(text).
double SortDateTime(std::string_view text);

// A linear date key (LinearDateKey) as whole seconds from 1899-12-30
// 00:00:00, which orders as the key does; nullopt for a value that is not a
// whole second of a day (no text reads as one).
std::optional<std::int64_t> DateKeySeconds(double linear);

}  // namespace korvane
