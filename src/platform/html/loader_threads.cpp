// The document loaders' threads: a pool that grows to the number of loads
// running at once and keeps its threads until the exit joins them.

#include "platform/html/loader_threads.h"

#include "platform/runtime/worker_threads.h"

namespace korvane {
namespace {

std::atomic<bool> g_stopping{false};

// Destroyed at the exit: the running loads are told to stop before they are
// joined, or the exit would wait for a render of any length.
struct LoaderPool {
  ~LoaderPool() {
    g_stopping.store(true);
    threads.Stop();
  }
  WorkerThreads threads;
};

WorkerThreads& Pool() {
  static LoaderPool pool;
  return pool.threads;
}

}  // namespace

void RunOnLoaderThread(std::function<void()> job) { Pool().Run(std::move(job)); }

const std::atomic<bool>& LoadersStopping() { return g_stopping; }

int LoaderThreadCount() { return Pool().Count(); }

int IdleLoaderThreadCount() { return Pool().Idle(); }

}  // namespace korvane
