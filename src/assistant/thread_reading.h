#pragma once
// Reading a thread of either list in the hidden reading viewer, the title
// combo that mirrors both lists, and opening a row in the default browser.

#include "platform/text/text.h"

namespace korvane {

class Runtime;

inline constexpr char kComboSeparator[] = "--------分隔条--------";

// The list selector of OpenSelectedThread.
inline constexpr int kThreadListSelector = 1;
inline constexpr int kRankListSelector = 2;

// The thread id of a thread link: the text between the first and second "-"
// of its last path segment.
Text ThreadId(const Text& link);

// Opens the current row of the thread list (selector 1) or of the rank list
// (any other selector) in the reading viewer.
void OpenSelectedThread(int selector);
// Selects the first title-combo item equal to title.
void SelectTitleInCombo(const Text& title);
// Rank titles, the separator, thread titles.
void RebuildTitleCombo();

// Handlers.
void SelectThreadFromCombo();
void ClearComboSelectFlag();
void OnThreadListRightClick();
void OnRankListRightClick();
void OpenThreadListLink();
void OpenRankListLink();
void CountThreadPageLoads();
// Cuts the thread text from the reading viewer and picks a random reply.
void ReadThreadAndPickReply();

void BindThreadReadingRoutines(Runtime& runtime);

}  // namespace korvane
