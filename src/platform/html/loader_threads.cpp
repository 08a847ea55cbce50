// The document loaders' threads: a pool that grows to the number of loads
// running at once and keeps its threads until the exit joins them.

#include "platform/html/loader_threads.h"

#include "platform/runtime/worker_threads.h"

namespace korvane {
namespace {

WorkerThreads& Pool() {
  static WorkerThreads pool;
  return pool;
}

}  // namespace

void RunOnLoaderThread(std::function<void()> job) { Pool().Run(std::move(job)); }

int LoaderThreadCount() { return Pool().Count(); }

int IdleLoaderThreadCount() { return Pool().Idle(); }

}  // namespace korvane
