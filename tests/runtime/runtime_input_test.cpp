// What a user's action does to the units before their handlers run: the
// rules a view relies on when it only reports what the user did.

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_loop.h"
#include "platform/runtime/input.h"
#include "platform/runtime/runtime.h"
#include "test_designs.h"

namespace korvane {
namespace {

using namespace test;

// Counts only CurrentRow notifications, so a test can tell whether a selection write reached the
// view.
class CountingView : public View {
 public:
  void PropertyChanged(Unit&, Property p) override {
    if (p == Property::CurrentRow) ++rowRedraws;
  }
  int rowRedraws = 0;
};

// Fixture: loads the first window with the counting view attached and inserts three rows, so row
// indexes 0 to 2 exist. It then clears raised so setup events do not count.
class RuntimeInput : public ::testing::Test {
 protected:
  RuntimeInput() : rt(loop) {
    SetCurrentRuntime(&rt);
    rt.SetView(&view);
    rt.RegisterDesign(first);
    rt.SetEventObserver([this](Unit& unit, const Event& e) { raised.push_back({unit.Name(), e.kind}); });
    rt.LoadWindow(kFirst);
    for (const char* title : {"a", "b", "c"}) U(kList).InsertRow(-1, title);
    raised.clear();
  }

  // Unit name plus kind; the defaulted == lets whole event lists be compared with EXPECT_EQ.
  struct Raised {
    Text unit;
    EventKind kind;
    bool operator==(const Raised&) const = default;
  };

  WindowDesign first = FirstDesign();
  HeadlessLoop loop{HeadlessLoop::Clock::Virtual};
  CountingView view;
  Runtime rt;
  std::vector<Raised> raised;
};

// Each case restarts from row 1 and rebinds all three list routines, each recording its name and
// the row it reads. So a left press on row 2 gives "ListDown@2". A press on the empty area moves
// the row to -1 and still runs ListDown. A right double click moves the row but runs no routine.
TEST_F(RuntimeInput, APressOnAListSelectsTheRowUnderTheMouseBeforeItsHandlerRuns) {
  enum class Press { Down, Twice };
  using input::Button;
  struct Case {
    const char* what;
    Button button;
    Press press;
    int row;
    const char* handler;  // null: no handler runs
  };
  const Case cases[] = {
      {"left press", Button::Left, Press::Down, 2, "ListDown"},
      {"right press (the context menu's row)", Button::Right, Press::Down, 0, "ListRightDown"},
      {"left press on the empty area", Button::Left, Press::Down, -1, "ListDown"},
      {"left double click", Button::Left, Press::Twice, 2, "ListDoubleClicked"},
      {"right double click only selects", Button::Right, Press::Twice, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No case uses row 1, so starting there makes every case a change of selection.
    U(kList).SetCurrentRow(1);
    std::vector<Text> ran;
    for (const char* routine : {"ListDown", "ListRightDown", "ListDoubleClicked"}) {
      // routine is captured by value, so each binding keeps its own name rather than the loop's
      // last one.
      rt.BindRoutine(routine, [&ran, routine](Event&) {
        ran.push_back(Text(routine) + "@" + std::to_string(U(kList).CurrentRow()));
      });
    }
    if (c.press == Press::Down) {
      input::MouseDownOnRow(U(kList), c.button, c.row, 5, 7);
    } else {
      input::DoubleClickOnRow(U(kList), c.button, c.row, 5, 7);
    }
    EXPECT_EQ(U(kList).CurrentRow(), c.row);
    const std::vector<Text> expected =
        c.handler ? std::vector<Text>{Text(c.handler) + "@" + std::to_string(c.row)} : std::vector<Text>{};
    EXPECT_EQ(ran, expected);
  }
}

// Row 1 is already current, so neither the press on it nor the keyboard's repeat of it may reach
// the view as a CurrentRow change. Only the press's LeftButtonDown event is raised.
TEST_F(RuntimeInput, APressOnTheSelectedRowLeavesTheSelectionAlone) {
  U(kList).SetCurrentRow(1);
  view.rowRedraws = 0;
  input::MouseDownOnRow(U(kList), input::Button::Left, 1);
  input::SelectRow(U(kList), 1);  // the keyboard's current row, reported again
  EXPECT_EQ(view.rowRedraws, 0);
  EXPECT_EQ(raised, (std::vector<Raised>{{"list", EventKind::LeftButtonDown}}));
}

TEST_F(RuntimeInput, APressOnADisabledListSelectsNothingAndRaisesNothing) {
  U(kList).SetCurrentRow(1);
  // The list disabled, then its window disabled: either one makes presses and double clicks do
  // nothing. Each is re-enabled before the next, so the two passes stay independent.
  for (Unit* disabled : {&U(kList), &U(kFirstWindow)}) {
    disabled->SetDisabled(true);
    input::MouseDownOnRow(U(kList), input::Button::Left, 2);
    input::DoubleClickOnRow(U(kList), input::Button::Left, 0);
    disabled->SetDisabled(false);
  }
  EXPECT_EQ(U(kList).CurrentRow(), 1);
  EXPECT_TRUE(raised.empty());
}

// Restoring always leaves the window shown and normal. Moved runs only when it was minimised, and
// by then Visible and WindowState already read true and normal. A normal window, even a hidden
// one, raises nothing.
TEST_F(RuntimeInput, RestoringShowsTheWindowAgainBeforeItsMoveHandlerRuns) {
  struct Case {
    const char* what;
    bool visible;
    int state;
    bool movedRaised;
  };
  const Case cases[] = {
      {"minimised to the tray, then hidden by the program", false, kMinimised, true},
      {"minimised in the taskbar", true, kMinimised, true},
      {"hidden while already normal", false, kNormal, false},
      {"already normal and shown", true, kNormal, false},
  };
  Unit& self = U(kFirstWindow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    self.SetWindowState(c.state);
    self.SetVisible(c.visible);
    // The program's own handler decides from these whether to hide to the tray.
    std::vector<std::pair<bool, int>> seen;
    rt.BindRoutine("Moved", [&](Event&) { seen.emplace_back(self.Visible(), self.WindowState()); });
    // Restore acts on the Window object found by id, while the checks read the window's unit.
    input::Restore(*rt.FindWindow(kFirst));
    EXPECT_TRUE(self.Visible());
    EXPECT_EQ(self.WindowState(), kNormal);
    const std::vector<std::pair<bool, int>> expected =
        c.movedRaised ? std::vector<std::pair<bool, int>>{{true, kNormal}} : std::vector<std::pair<bool, int>>{};
    EXPECT_EQ(seen, expected);
  }
}

// Typing changes only the edit text: the current item stays 1, Content stays empty and no event is
// raised. A program reading Content or the item does not see typed text.
TEST_F(RuntimeInput, TypingInAComboBoxSetsItsEditTextAndRaisesNothing) {
  input::SelectItem(U(kCombo), 1);
  raised.clear();
  input::TypeText(U(kCombo), "typed");
  EXPECT_EQ(U(kCombo).EditText(), "typed");
  EXPECT_EQ(U(kCombo).CurrentItem(), 1);
  EXPECT_EQ(U(kCombo).Content(), "");
  EXPECT_TRUE(raised.empty());

  // Behind a modal window the box takes no typing, as any other unit.
  U(kFirstWindow).SetDisabled(true);
  input::TypeText(U(kCombo), "refused");
  // The earlier text stays, showing the disabled window refused the typing.
  EXPECT_EQ(U(kCombo).EditText(), "typed");
}

}  // namespace
}  // namespace korvane
