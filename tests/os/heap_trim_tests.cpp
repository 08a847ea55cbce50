// The working-set trim hands memory back only when enough has become free.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/os/heap_trim.h"
#include "platform/os/shell.h"

namespace korvane {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(HeapTrimDecisionTest, TrimsOnlyWhenFreeMemoryGrewByTheWorthwhileAmount) {
  struct Step {
    std::size_t freeBytes;
    bool trims;
    std::size_t leftAfterTrim;
  };
  const Step steps[] = {
      {0, false, 0},
      {4 * kMiB - 1, false, 0},       // just short of the mark
      {4 * kMiB, true, 3 * kMiB},     // trimmed; glibc still counts 3 MiB free
      {6 * kMiB, false, 0},           // only 3 MiB more than after the trim
      {7 * kMiB, true, 1 * kMiB},
      {1 * kMiB, false, 0},           // nothing new freed: no trim every tick
      {0, false, 0},                  // free memory used again lowers the mark
      {4 * kMiB, true, 0},            // so 4 MiB freed afterwards count in full
  };
  os_detail::HeapTrimDecision decision;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    EXPECT_EQ(decision.ShouldTrim(step.freeBytes), step.trims) << "step " << i;
    if (step.trims) decision.Trimmed(step.leftAfterTrim);
  }
}

// Frees every other block of `total` bytes in small blocks, so that the freed
// memory stays in the heap's lists instead of going back with the top.
class FragmentedHeap {
 public:
  explicit FragmentedHeap(std::size_t total) {
    for (std::size_t i = 0; i < total / kBlock; ++i) blocks_.push_back(std::malloc(kBlock));
  }
  void FreeHalf() {
    for (std::size_t i = 0; i < blocks_.size(); i += 2) {
      std::free(blocks_[i]);
      blocks_[i] = nullptr;
    }
  }
  ~FragmentedHeap() {
    for (void* block : blocks_) std::free(block);
  }

 private:
  static constexpr std::size_t kBlock = 2000;
  std::vector<void*> blocks_;
};

TEST(TrimWorkingSetTest, TrimsAfterALargeFreeAndNotOnTheNextTick) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps no glibc heap to measure";
#endif
  TrimWorkingSet();  // whatever the test runner left
  {
    FragmentedHeap small(2 * kMiB);
    small.FreeHalf();
    EXPECT_FALSE(TrimWorkingSet()) << "1 MiB freed is not worth a trim";
  }
  TrimWorkingSet();
  FragmentedHeap large(24 * kMiB);
  large.FreeHalf();
  EXPECT_TRUE(TrimWorkingSet()) << "12 MiB freed";
  EXPECT_FALSE(TrimWorkingSet()) << "nothing freed since";
}

}  // namespace
}  // namespace korvane
