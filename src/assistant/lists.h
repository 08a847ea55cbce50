#pragma once
// The guide and rank lists of MainWindow, reading a thread from them, and
// sorting them by a header click. The profile scrape fills an empty list
// through these; posting and the auto-reply engine pick threads from the rows.

#include "assistant/column_sorting.h"
#include "assistant/guide_lists.h"
#include "assistant/rank_lists.h"
#include "assistant/thread_reading.h"

namespace korvane {

class Runtime;

void BindListRoutines(Runtime& runtime);

}  // namespace korvane
