#pragma once
// When freed heap is worth handing back to the system. Trimming is not free:
// it returns the pages a following load would fault in again, so the clock's
// tick trims only once a worthwhile amount has become free.

#include <cstddef>

namespace korvane::os_detail {

inline constexpr std::size_t kWorthwhileTrimBytes = std::size_t{4} << 20;

class HeapTrimDecision {
 public:
  // Whether a heap holding `freeBytes` free should be trimmed now: true once
  // the free amount has grown by the worthwhile amount since the last trim
  // (or since it was lowest, when the program used free memory again).
  bool ShouldTrim(std::size_t freeBytes);
  // Records what was still counted free right after a trim (glibc keeps
  // trimmed chunks in its lists, so the count does not fall to zero).
  void Trimmed(std::size_t freeBytesAfter) { baseline_ = freeBytesAfter; }

 private:
  std::size_t baseline_ = 0;
};

}  // namespace korvane::os_detail
