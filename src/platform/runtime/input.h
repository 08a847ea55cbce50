#pragma once
// User input, as a view (or a test) reports it. Each function turns one user
// action into the unit events that the action raises on a real desktop.

#include "platform/runtime/unit.h"
#include "platform/runtime/window.h"

namespace korvane::input {

enum class Button { Left, Right };

// A press of a mouse button over the unit: LeftButtonDown / RightButtonDown.
// A HyperLinker with a design address opens it in the default browser instead.
void MouseDown(Unit& unit, Button button, int x = 0, int y = 0);
void DoubleClick(Unit& unit, int x = 0, int y = 0);
// A press over a ListView's rows first selects the row under the mouse (-1:
// the empty area below them), as the system's list view does, so that the
// press's handler already sees it. Only the left button's double click raises
// DoubleClicked; the right one's just selects.
void MouseDownOnRow(Unit& list, Button button, int row, int x = 0, int y = 0);
void DoubleClickOnRow(Unit& list, Button button, int row, int x = 0, int y = 0);
// A CheckBox has changed Checked before Clicked runs; a Button just clicks.
void Click(Unit& unit);
// The user changed an EditBox's text (one keystroke or a paste), or the edit
// text of a ComboBox, which raises nothing.
void TypeText(Unit& unit, const Text& newContent);
// Whether an EditBox accepts `ch` typed (digits-only boxes take "0"-"9", "-").
bool AcceptsTypedCharacter(const Unit& unit, char ch);
// ComboBox: the user picked item `index` (CurrentItem, EditText, ItemSelected).
void SelectItem(Unit& unit, int index);
void SelectTab(Unit& unit, int tab);
void SelectRow(Unit& unit, int row);  // the row already selected: nothing
void ColumnHeaderClick(Unit& unit, int column);
// Files dropped on the unit registered to a DropTarget: each path followed by CR LF.
void DropFiles(Unit& target, const std::vector<Text>& paths);
void ChooseMenuItem(Unit& item);
void TrayIcon(Window& window, int code);  // a TrayCode
void Minimise(Window& window);
// Restored from the taskbar, the window shows again, so it is visible again
// even if the program had hidden it while minimised.
void Restore(Window& window);
void Move(Window& window, int left, int top);
void Close(Window& window);                // the close button
void PressEscape(Window& window);

}  // namespace korvane::input
