// The working-set trim: freed heap handed back once it is worth the cost.

#include "platform/os/heap_trim.h"

#include <malloc.h>

#include <mutex>

#include "platform/os/shell.h"

namespace korvane {
namespace os_detail {

bool HeapTrimDecision::ShouldTrim(std::size_t freeBytes) {
  // Free memory the program took back lowers the mark: what it frees next
  // counts from there.
  if (freeBytes < baseline_) baseline_ = freeBytes;
  return freeBytes - baseline_ >= kWorthwhileTrimBytes;
}

}  // namespace os_detail

bool TrimWorkingSet() {
  static std::mutex guard;
  static os_detail::HeapTrimDecision decision;
  std::lock_guard lock(guard);
  if (!decision.ShouldTrim(mallinfo2().fordblks)) return false;
  malloc_trim(0);
  decision.Trimmed(mallinfo2().fordblks);
  return true;
}

void KeepFreedMemoryForReuse() {
  // A fixed threshold also stops glibc from moving it with each large free.
  constexpr int kKept = 32 << 20;
  mallopt(M_MMAP_THRESHOLD, kKept);
  mallopt(M_TRIM_THRESHOLD, kKept);
}

}  // namespace korvane
