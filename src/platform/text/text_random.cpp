// The program's one random generator.

#include <chrono>
#include <mutex>
#include <random>
#include <utility>

#include "platform/text/text.h"

namespace korvane {
namespace {

// The generator is used from the UI thread, but a worker drawing a number must
// not corrupt its state, so every use takes the lock.
std::mutex randomMutex;
std::mt19937_64 generator;

}  // namespace

void SeedRandom(std::uint64_t seed) {
  std::lock_guard lock(randomMutex);
  generator.seed(seed);
}

void SeedRandomFromTickCount() {
  const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  SeedRandom(static_cast<std::uint64_t>(ticks.count()));
}

// Negative bounds count as 0; bounds given the wrong way round are swapped, so
// the result always lies between the two.
int RandomInRange(int low, int high) {
  if (low < 0) low = 0;
  if (high < 0) high = 0;
  if (low > high) std::swap(low, high);
  std::uniform_int_distribution<int> distribution(low, high);
  std::lock_guard lock(randomMutex);
  return distribution(generator);
}

}  // namespace korvane
