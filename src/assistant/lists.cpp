#include "assistant/lists.h"

namespace korvane {

// The list views are not built yet: until they are, an empty list stays empty.
void FetchGuidePage(const Text& /*view*/) {}
void LoadGuidePages(const Text& /*view*/, int /*count*/) {}
void FetchMemberRankList() {}
void SelectTitleInCombo(const Text& /*title*/) {}
Text ThreadId(const Text& link) { return TextBetween(link, "-", "-"); }

}  // namespace korvane
