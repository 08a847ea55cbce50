#pragma once
// Reading the key texts of a column sort as numbers and date-times. The
// cells of a list column are nearly always plain digits or a plain
// "2014-3-9 12:30"; those are read here directly, and every other text goes
// to ToNumber or ToDateTime, so the keys are always theirs.

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane {

// ToNumber(text), bit for bit.
double SortNumber(std::string_view text);

// LinearDateKey(ToDateTime(text)) as whole seconds from 1899-12-30 00:00:00,
// which order as that key does; nullopt for a key that is not a whole second
// of a day (no text reads as one).
std::optional<std::int64_t> DateTimeSeconds(std::string_view text);

// The linear date key that DateTimeSeconds gave `seconds` for.
double LinearDateFromSeconds(std::int64_t seconds);

}  // namespace korvane
