#pragma once
// A short wait kept awake. Putting a thread to sleep and waking it again
// costs two system calls and a trip through the scheduler, on a virtual
// machine tens of microseconds each; when the other side usually answers
// within a few hundred microseconds, watching for it is cheaper.

#include <chrono>

namespace korvane {

inline void RelaxWhileSpinning() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();  // frees the core's pipeline for its sibling thread
#endif
}

// Watches `ready` for at most `limit`; true as soon as it holds.
template <class Ready>
bool SpinUntil(Ready ready, std::chrono::microseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    RelaxWhileSpinning();
  }
  return true;
}

}  // namespace korvane
