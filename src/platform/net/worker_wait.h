#pragma once
// The wait of the program's worker-thread calls (HttpRequest, FetchPage): the
// UI thread keeps handling window messages until the worker ends, or until a
// whole time-out passes with neither the worker's end nor any message.
//
// Every worker thread is joined by someone: by the waiter when the worker
// ends in time, by a later call or by the exit of the process when it was
// abandoned. No worker outlives libcurl's and the TLS library's teardown.

#include <functional>
#include <memory>

#include "platform/runtime/message_loop.h"

namespace korvane::net {

enum class WorkerOutcome { Ended, TimedOut, NotStarted };

// Starts `work` on a thread of its own and waits for it on `loop`. The
// time-out restarts on every message. After a time-out `cancel` runs and the
// worker is abandoned: `work` must then finish on its own soon (its captures
// keep what it uses alive); it no longer counts as a live worker of the loop.
// `cancel` also runs when the process exits while the worker still runs; it
// is kept until the thread is joined, so it should hold what it cancels
// weakly.
// NotStarted: the thread could not be created.
WorkerOutcome RunWorkerHandlingMessages(MessageLoop& loop, std::function<void()> work,
                                        Milliseconds timeout, std::function<void()> cancel = {});

// Cancels every worker thread still running and joins each one. The exit of
// the process runs this before libcurl's global cleanup (curl_handles.cpp).
void FinishAllWorkers();

// Worker threads not joined yet (tests).
int UnjoinedWorkers();

}  // namespace korvane::net
