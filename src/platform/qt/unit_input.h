#pragma once
// The user's input on a unit's widget, turned into the unit's events.

#include <QWidget>

#include "platform/qt/input_target.h"

namespace korvane {

// Connects the widget's signals and watches its mouse and keyboard input.
void HookUnitInput(InputTarget& view, const UnitKey& key, QWidget* widget);

// Files dropped on `onto` (and the widgets inside it) raise FilesDropped of
// the DropTarget unit `target`.
void HookFileDrops(InputTarget& view, const UnitKey& target, QWidget* onto);

}  // namespace korvane
