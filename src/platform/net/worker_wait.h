#pragma once
// The wait of the program's worker-thread calls (HttpRequest, FetchPage): the
// UI thread keeps handling window messages until the worker ends, or until a
// whole time-out passes with neither the worker's end nor any message.
//
// The work runs on a long-lived thread of a pool, which the exit of the
// process stops and joins, cancelling what still runs: no worker outlives
// libcurl's and the TLS library's teardown.

#include <functional>
#include <memory>

#include "platform/runtime/message_loop.h"

namespace korvane::net {

enum class WorkerOutcome { Ended, TimedOut, NotStarted };

// Starts `work` on an idle worker thread (a new one when all are busy) and
// waits for it on `loop`. The time-out restarts on every message. After a time-out `cancel` runs and the
// worker is abandoned: `work` must then finish on its own soon (its captures
// keep what it uses alive); it no longer counts as a live worker of the loop.
// `cancel` also runs when the process exits while the worker still runs; it
// is kept until the work's end is seen, so it should hold what it cancels
// weakly.
// NotStarted: no thread could take the work.
WorkerOutcome RunWorkerHandlingMessages(MessageLoop& loop, std::function<void()> work,
                                        Milliseconds timeout, std::function<void()> cancel = {});

// Cancels every worker still running and joins every worker thread. The exit
// of the process runs this before libcurl's global cleanup (curl_handles.cpp).
void FinishAllWorkers();

// Workers whose end no one has seen yet: running, or abandoned and ended
// since (tests).
int UnfinishedWorkers();

}  // namespace korvane::net
