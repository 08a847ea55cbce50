#pragma once
// The guide and rank lists of MainWindow, and reading a thread from them.
// The profile scrape fills an empty list through these; posting and the
// auto-reply engine pick threads from the rows.

#include "platform/text/text.h"

namespace korvane {

// Loads page GuidePageNumber of a guide view ("new", "hot", "my", ...) into
// the thread list.
void FetchGuidePage(const Text& view);
// Replaces the thread list with pages 1 to count of a view; an empty view is
// the current one, a count of 0 the page count the page label shows.
void LoadGuidePages(const Text& view, int count);
// Loads the member ranking into the rank list.
void FetchMemberRankList();

// Selects the first title-combo item equal to title.
void SelectTitleInCombo(const Text& title);
// The thread id of a thread link: the text between its first and second "-".
Text ThreadId(const Text& link);

}  // namespace korvane
