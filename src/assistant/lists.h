#pragma once
// The guide and rank lists. The profile scrape fills an empty list through
// these; they come with the list views of the program.

#include "platform/text/text.h"

namespace korvane {

// Loads one page of a guide view ("new", "hot", "my", ...) into the thread list.
void FetchGuidePage(const Text& view, int page);
// Loads the member ranking into the rank list.
void FetchMemberRankList();

}  // namespace korvane
