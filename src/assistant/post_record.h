#pragma once
// The answered-thread record: the thread ids of every successful post, one
// per line (CR LF before each), kept in the hidden box 编辑框_发表记录 and in
// the record file of the documents folder.

#include "platform/text/text.h"

namespace korvane {

// Whether the record holds the thread: a line of it, blanks trimmed, equals
// the id (so 47 is not found in 147). An empty id, which names no thread,
// counts as recorded whenever the record is not empty: the engine must never
// post to a thread it cannot name.
bool RecordHolds(const Text& record, const Text& id);

// Looks CurrentThreadId up in the record: sets AlreadyPosted and the status
// label ("状态:未发表" or "状态:已发表过").
void CheckAlreadyPosted();
// ContentChanged of 编辑框_读贴: the status follows every thread opened and
// every tick of an automatic run.
void RefreshPostStatus();

// After a success: the id goes into the record box, and the record file is
// replaced with the box's text. A failed write is not reported; the box keeps
// the id for the rest of the run.
void RecordPostedThread(const Text& id);

}  // namespace korvane
