#pragma once
// The wait of the program's worker-thread calls (HttpRequest, FetchPage): the
// UI thread keeps handling window messages until the worker ends, or until a
// whole time-out passes with neither the worker's end nor any message.

#include <functional>
#include <memory>

#include "platform/runtime/message_loop.h"

namespace korvane::net {

enum class WorkerOutcome { Ended, TimedOut, NotStarted };

// Starts `work` on a thread of its own and waits for it on `loop`. The
// time-out restarts on every message. After a time-out the worker is
// abandoned: `work` must then finish on its own (its captures keep what it
// uses alive); it no longer counts as a live worker of the loop.
// NotStarted: the thread could not be created.
WorkerOutcome RunWorkerHandlingMessages(MessageLoop& loop, std::function<void()> work,
                                        Milliseconds timeout);

}  // namespace korvane::net
