#include "web/sort_order_radix.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace korvane {
namespace {

constexpr std::size_t kRowsPerPending = 32;

// Sorts the words by bits [low, high), least significant digit first; each
// pass keeps the order of the one before it, so words whose bits there are
// equal keep their order. Digits are about as wide as the row count, so that
// clearing and summing the counts of a pass costs no more than moving the
// rows.
void RadixSort(std::vector<std::uint64_t>& words, int low, int high, const std::function<void()>& pending) {
  const std::size_t n = words.size();
  const int bits = high - low;
  if (bits <= 0) return;
  const int widest = std::clamp(static_cast<int>(std::bit_width(n)), 4, 11);
  const int passes = (bits + widest - 1) / widest;
  const int digitBits = (bits + passes - 1) / passes;
  const std::uint64_t mask = (std::uint64_t{1} << digitBits) - 1;
  std::vector<std::uint64_t> sorted(n);
  std::vector<std::uint32_t> counts(std::size_t{1} << digitBits);
  for (int pass = 0; pass < passes; ++pass) {
    const int shift = low + pass * digitBits;
    std::fill(counts.begin(), counts.end(), 0);
    for (const std::uint64_t w : words) ++counts[(w >> shift) & mask];
    if (counts[(words[0] >> shift) & mask] == n) continue;  // one digit for all: nothing moves
    std::uint32_t before = 0;
    for (std::uint32_t& count : counts) before += std::exchange(count, before);
    for (std::size_t start = 0; start < n; start += kRowsPerPending) {
      const std::size_t end = std::min(n, start + kRowsPerPending);
      for (std::size_t i = start; i < end; ++i) sorted[counts[(words[i] >> shift) & mask]++] = words[i];
      pending();
    }
    words.swap(sorted);
  }
}

}  // namespace

std::vector<int> OrderByWholeKeys(const std::vector<std::int64_t>& keys, bool ascending,
                                  const std::function<void()>& pending) {
  const std::size_t n = keys.size();
  if (n < 2) return std::vector<int>(n, 0);
  const auto [lowest, highest] = std::minmax_element(keys.begin(), keys.end());
  // Differences as unsigned words: exact even across the whole int64 range.
  const std::uint64_t low = static_cast<std::uint64_t>(*lowest), high = static_cast<std::uint64_t>(*highest);
  const int positionBits = static_cast<int>(std::bit_width(n - 1));
  const int keyBits = static_cast<int>(std::bit_width(high - low));
  if (keyBits + positionBits > 64) return {};

  // The key's rank above its row's position, the rows laid out last-first:
  // sorting by the ranks alone keeps equal keys last-first, in either
  // direction.
  std::vector<std::uint64_t> words(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t row = n - 1 - i;
    const auto key = static_cast<std::uint64_t>(keys[row]);
    words[i] = ((ascending ? key - low : high - key) << positionBits) | row;
  }
  RadixSort(words, positionBits, positionBits + keyBits, pending);
  const std::uint64_t positionMask = (std::uint64_t{1} << positionBits) - 1;
  std::vector<int> order(n);
  for (std::size_t r = 0; r < n; ++r) order[r] = static_cast<int>(words[r] & positionMask);
  pending();
  return order;
}

}  // namespace korvane
