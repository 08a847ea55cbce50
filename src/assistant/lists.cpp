#include "assistant/lists.h"

namespace korvane {

void BindListRoutines(Runtime& runtime) {
  BindGuideListRoutines(runtime);
  BindRankListRoutines(runtime);
  BindThreadReadingRoutines(runtime);
  BindColumnSortingRoutines(runtime);
}

}  // namespace korvane
