#pragma once
// Which unit's widget is in front where two units of a window overlap.

#include <QWidget>

#include <map>

#include "platform/runtime/window.h"

namespace korvane {

// Orders the widgets of a window's units, once they are all made. Qt stacks
// sibling widgets in the order they are made, each in front of the ones
// before it, and the view makes them in the design's order, containers
// before their contents; the designs are drawn for that order (a frame label
// before the links in its gaps, a list before the loading label laid over
// it). Three kinds of unit stand apart from it:
//   - a container (the panel that holds the lower half of the main window)
//     goes behind every other unit of its parent: units placed on the window
//     that reach into its area (the rank tabs' strip, the period links beside
//     it) are seen and clicked over it, although the panel comes later in the
//     design;
//   - a loading mark ("读贴中…" and the like, flagged kLaidOver in the design)
//     goes in front of the units it is laid over, although the design lists
//     it before them: shown, it is what the member reads there. It takes no
//     clicks, as a plain label of the designer's platform lets them through
//     to what lies under it, so a mark left up by a load that never ends
//     (the start-up's, with the forum down) locks no link away;
//   - a transparent label goes in front of every other unit of its parent,
//     loading marks included: shown, it is the cover that takes the clicks
//     meant for the tabs and links under it while a list loads.
void StackUnitWidgets(const Window& window, const std::map<UnitId, QWidget*>& widgets);

}  // namespace korvane
