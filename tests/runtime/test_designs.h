/*
 * Defines the two window designs the runtime tests register, and the unit references the tests use
 * to reach their units. Each UnitRef pairs a window id with a unit number and type. The first
 * window holds an edit box, a check box, a combo box, a page control, a timer, a panel with a
 * viewer inside it, and a list view. The second is a small window that Escape closes, holding one
 * timer. Event kinds map to routine names, which the tests bind with BindRoutine.
 */
#pragma once
// Two small windows for the runtime's own tests.

#include "platform/runtime/design.h"

namespace korvane::test {

inline constexpr WindowId kFirst = 1;
inline constexpr WindowId kSecond = 2;

inline constexpr UnitRef kFirstWindow{kFirst, kWindowUnit, UnitType::Window};
// Unit numbers are unique only within a window: kEdit and kSecondTimer are both 1, told apart by
// their window id.
inline constexpr UnitRef kEdit{kFirst, 1, UnitType::EditBox};
inline constexpr UnitRef kCheck{kFirst, 2, UnitType::CheckBox};
inline constexpr UnitRef kCombo{kFirst, 3, UnitType::ComboBox};
inline constexpr UnitRef kTabs{kFirst, 4, UnitType::PageControl};
inline constexpr UnitRef kTimer{kFirst, 5, UnitType::Timer};
inline constexpr UnitRef kPanel{kFirst, 6, UnitType::PicBox};
inline constexpr UnitRef kViewer{kFirst, 7, UnitType::HtmlViewer};
inline constexpr UnitRef kList{kFirst, 8, UnitType::ListView};
inline constexpr UnitRef kSecondWindow{kSecond, kWindowUnit, UnitType::Window};
inline constexpr UnitRef kSecondTimer{kSecond, 1, UnitType::Timer};

inline WindowDesign FirstDesign() {
  using E = EventKind;
  WindowDesign w;
  w.id = kFirst;
  w.name = "First";
  w.caption = "first";
  w.rect = {0, 0, 300, 200};
  // An event kind with no entry here, such as Resized, still reaches the event observer, as the
  // loading test shows.
  w.events = {{E::Created, "Created"}, {E::PositionChanged, "Moved"}, {E::Destroying, "Destroying"}};
  UnitDesign edit;
  edit.ref = kEdit;
  edit.name = "edit";
  edit.events = {{E::ContentChanged, "EditChanged"}};
  UnitDesign check;
  check.ref = kCheck;
  check.name = "check";
  check.events = {{E::Clicked, "CheckClicked"}};
  UnitDesign combo;
  combo.ref = kCombo;
  combo.name = "combo";
  // Items index from 0, so item 1 is "b" and item 2 is "c".
  combo.items = {"a", "b", "c"};
  combo.events = {{E::ItemSelected, "ComboSelected"}};
  UnitDesign tabs;
  tabs.ref = kTabs;
  tabs.name = "tabs";
  // Three tabs, so valid indexes run from 0 to 2; 7 is out of range.
  tabs.items = {"one", "two", "three"};
  tabs.events = {{E::TabChanged, "TabChanged"}};
  UnitDesign timer;
  timer.ref = kTimer;
  timer.name = "timer";
  // The tick counts in the tests rely on this 1000 ms: two ticks in a 2500 ms wait, and three
  // ticks before the modal window closes.
  timer.interval = 1000;
  timer.events = {{E::TimerTick, "Tick"}};
  UnitDesign panel;
  panel.ref = kPanel;
  panel.name = "panel";
  UnitDesign viewer;
  viewer.ref = kViewer;
  viewer.name = "viewer";
  // parent takes the panel's unit number, which places the viewer's window under the panel's.
  viewer.parent = kPanel.unit;
  UnitDesign list;
  list.ref = kList;
  list.name = "list";
  // The list starts with two columns and no rows; the input fixture adds the rows.
  list.columns = {{"title"}, {"author"}};
  list.events = {{E::LeftButtonDown, "ListDown"}, {E::RightButtonDown, "ListRightDown"},
                 {E::DoubleClicked, "ListDoubleClicked"}};
  w.units = {edit, check, combo, tabs, timer, panel, viewer, list};
  return w;
}

inline WindowDesign SecondDesign() {
  WindowDesign w;
  w.id = kSecond;
  w.name = "Second";
  w.rect = {0, 0, 100, 100};
  // Lets a simulated Escape close this window, which is how the modal test ends its loop.
  w.flags = kEscCloses;
  w.events = {{EventKind::Created, "SecondCreated"}};
  UnitDesign timer;
  timer.ref = kSecondTimer;
  timer.name = "secondTimer";
  // No interval is set here; the tests give this timer one with SetInterval.
  timer.events = {{EventKind::TimerTick, "SecondTick"}};
  w.units = {timer};
  return w;
}

}  // namespace korvane::test
