#include "assistant/lists.h"

namespace korvane {

// The list views are not built yet: until they are, an empty list stays empty.
void FetchGuidePage(const Text& /*view*/, int /*page*/) {}
void FetchMemberRankList() {}

}  // namespace korvane
