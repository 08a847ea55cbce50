/*
 * Turns what the user does to units and windows into changes of runtime state and raised events.
 * Most unit entries first check that the unit and its window take input and otherwise do nothing.
 * The row entries select the row before raising the mouse event, so handlers read the new
 * CurrentRow. Closing goes through the runtime's DestroyWindow, never through the widget.
 */
#include "platform/runtime/input.h"

#include "platform/os/shell.h"
#include "platform/runtime/runtime.h"

namespace korvane::input {

namespace {

// A disabled window (behind a modal one) takes no input.
bool TakesInput(Unit& unit) {
  // Both the unit and its window's own unit must be enabled; either one disabled blocks the input.
  return !unit.Disabled() && !unit.OwnerWindow().Self().Disabled();
}

void RaiseMouse(Unit& unit, EventKind kind, int x, int y) {
  Event event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  unit.Raise(event);
}

}  // namespace

void MouseDown(Unit& unit, Button button, int x, int y) {
  if (!TakesInput(unit)) return;
  const UnitDesign& design = unit.Design();
  // A left press on a HyperLinker with a design address opens that address and raises no
  // LeftButtonDown; every other press raises a button-down event with its coordinates.
  if (button == Button::Left && unit.Type() == UnitType::HyperLinker && design.address) {
    OpenInDefaultBrowser(design.address());
    return;
  }
  RaiseMouse(unit, button == Button::Left ? EventKind::LeftButtonDown : EventKind::RightButtonDown, x, y);
}

void DoubleClick(Unit& unit, int x, int y) {
  if (!TakesInput(unit)) return;
  RaiseMouse(unit, EventKind::DoubleClicked, x, y);
}

void MouseDownOnRow(Unit& list, Button button, int row, int x, int y) {
  if (!TakesInput(list)) return;
  // Selecting first means a handler of the press already sees this row as current.
  SelectRow(list, row);
  MouseDown(list, button, x, y);
}

void DoubleClickOnRow(Unit& list, Button button, int row, int x, int y) {
  if (!TakesInput(list)) return;
  SelectRow(list, row);
  // A right double click only selects the row; no event is raised.
  if (button == Button::Left) DoubleClick(list, x, y);
}

void Click(Unit& unit) {
  if (!TakesInput(unit)) return;
  // The CheckBox flips before Clicked is raised, so the handler reads the new state.
  if (unit.Type() == UnitType::CheckBox) unit.SetChecked(!unit.Checked());
  unit.Raise(EventKind::Clicked);
}

void TypeText(Unit& unit, const Text& newContent) {
  if (!TakesInput(unit)) return;
  // A ComboBox takes typing into its edit text, not its content.
  if (unit.Type() == UnitType::ComboBox) {
    unit.SetEditText(newContent);
    return;
  }
  unit.SetContent(newContent);
}

bool AcceptsTypedCharacter(const Unit& unit, char ch) {
  if (!(unit.Design().flags & kDigitsOnly)) return true;
  // With kDigitsOnly, '7' and '-' pass but '.' and ' ' do not; this check ignores whether the unit
  // takes input.
  return (ch >= '0' && ch <= '9') || ch == '-';
}

void SelectItem(Unit& unit, int index) {
  // An index outside the items, such as -1 or ItemCount(), selects nothing and raises nothing.
  if (!TakesInput(unit) || index < 0 || index >= unit.ItemCount()) return;
  unit.SetCurrentItem(index);
  unit.Raise(EventKind::ItemSelected);
}

void SelectTab(Unit& unit, int tab) {
  if (!TakesInput(unit)) return;
  unit.SetCurrentTab(tab);
}

void SelectRow(Unit& unit, int row) {
  // Reselecting the current row would only redraw the list.
  if (!TakesInput(unit) || row == unit.CurrentRow()) return;
  unit.SetCurrentRow(row);
}

void ColumnHeaderClick(Unit& unit, int column) {
  if (!TakesInput(unit)) return;
  Event event;
  event.kind = EventKind::ColumnHeaderClicked;
  event.code = column;
  unit.Raise(event);
}

void DropFiles(Unit& target, const std::vector<Text>& paths) {
  if (!TakesInput(target)) return;
  Event event;
  event.kind = EventKind::FilesDropped;
  // Each path ends with CR LF: paths "a" and "b" give "a\r\nb\r\n", and no paths give empty text.
  for (const Text& path : paths) event.text += path + "\r\n";
  target.Raise(event);
}

void ChooseMenuItem(Unit& item) {
  if (!TakesInput(item)) return;
  item.Raise(EventKind::MenuItemClicked);
}

void TrayIcon(Window& window, int code) {
  Event event;
  event.kind = EventKind::TrayIconEvent;
  event.code = code;
  window.Self().Raise(event);
}

void Minimise(Window& window) {
  window.Self().SetWindowState(kMinimised);
  window.Self().Raise(EventKind::PositionChanged);
}

void Restore(Window& window) {
  Unit& self = window.Self();
  self.SetVisible(true);
  // The window is shown in any case; PositionChanged comes only when its state was not already
  // normal.
  if (self.WindowState() == kNormal) return;
  self.SetWindowState(kNormal);
  self.Raise(EventKind::PositionChanged);
}

void Move(Window& window, int left, int top) {
  Rect r = window.Self().Geometry();
  // Only the top-left corner moves; the width and height stay as they were.
  window.Self().SetGeometry({left, top, r.width, r.height});
  window.Self().Raise(EventKind::PositionChanged);
}

void Close(Window& window) {
  if (window.Self().Disabled()) return;
  window.Self().GetRuntime().DestroyWindow(window.Id(), true);
}

void PressEscape(Window& window) {
  // Esc closes only an enabled window whose design has kEscCloses.
  if (window.Self().Disabled() || !(window.Design().flags & kEscCloses)) return;
  window.Self().GetRuntime().DestroyWindow(window.Id(), true);
}

}  // namespace korvane::input
