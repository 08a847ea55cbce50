#pragma once
// Ordering rows by whole-number keys: each row's key and position packed into
// one 64-bit word and the words sorted by their bits, a few passes over the
// rows instead of a comparison sort.

#include <cstdint>
#include <functional>
#include <vector>

namespace korvane {

// The old positions by key, ascending or descending, rows with equal keys
// last-first; empty when the range of the keys and the row count need more
// than 64 bits together. `pending` runs every few dozen rows of each pass.
std::vector<int> OrderByWholeKeys(const std::vector<std::int64_t>& keys, bool ascending,
                                  const std::function<void()>& pending);

}  // namespace korvane
