#pragma once
// The threads that load documents: long-lived, so that a load starts on a
// warm thread instead of paying for a new one, and joined when the process
// exits instead of being left to run detached.

#include <functional>

namespace korvane {

// Runs `job` on an idle loader thread, or on a new one when every loader is
// busy: a load waiting for a slow server never holds up another. A job that
// has not started when the process exits is dropped (its captures released);
// one that runs is waited for.
void RunOnLoaderThread(std::function<void()> job);

// Loader threads in existence, idle or busy, and those waiting for a job
// (tests).
int LoaderThreadCount();
int IdleLoaderThreadCount();

}  // namespace korvane
