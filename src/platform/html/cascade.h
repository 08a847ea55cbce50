#pragma once
// The cascade for the text properties: every element of a page gets its
// display, float, visibility and white-space from the user-agent sheet, the
// page's sheets in document order and its style attribute, with specificity,
// source order, !important and inheritance as a browser applies them.

#include <vector>

#include "platform/html/css_stylesheet.h"
#include "platform/html/page_tree.h"
#include "platform/html/render_budget.h"

namespace korvane {

// `authorSheets` in cascade order (imports before the sheet that imports them).
// False when `budget` ran out first: the styles are then unfinished.
bool ComputeTextStyles(PageTree& tree, const css::StyleSheet& userAgentSheet,
                       const std::vector<const css::StyleSheet*>& authorSheets, RenderBudget& budget);

}  // namespace korvane
