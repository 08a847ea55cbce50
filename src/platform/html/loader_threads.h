#pragma once
// The threads that load documents: long-lived, so that a load starts on a
// warm thread instead of paying for a new one, and joined when the process
// exits instead of being left to run detached.

#include <atomic>
#include <functional>

namespace korvane {

// Runs `job` on an idle loader thread, or on a new one when every loader is
// busy: a load waiting for a slow server never holds up another. A job that
// has not started when the process exits is dropped (its captures released);
// one that runs is told to stop (LoadersStopping) and waited for.
void RunOnLoaderThread(std::function<void()> job);

// Set once the process exits. A running load watches it, in its fetches and
// in its render, and ends at once: the exit never waits for a page.
const std::atomic<bool>& LoadersStopping();

// Loader threads in existence, idle or busy, and those waiting for a job
// (tests).
int LoaderThreadCount();
int IdleLoaderThreadCount();

}  // namespace korvane
