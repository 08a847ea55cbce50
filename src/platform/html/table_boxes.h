#pragma once
// Table parts out of place, as CSS makes them whole: a cell outside a row
// gets an anonymous row around it (and that row a group and a table), and the
// text or inline elements inside a row, a row group or a table get an
// anonymous cell (in a row, in a group). Only the line boundaries of these
// boxes reach the page text, and the blanks they swallow.
//
// Pages as gumbo builds them have their <table> parts in place; this is for
// display: table-* set by a stylesheet on other elements.

#include "platform/html/page_tree.h"

namespace korvane {

// Runs after the cascade: the boxes are added as anonymous nodes and the
// children of the nodes involved relinked. Text beside them is cut into runs
// of blanks and of words, since a box takes in the blanks at its edges.
void AddAnonymousTableBoxes(PageTree& tree);

}  // namespace korvane
