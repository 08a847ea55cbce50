// The event rules the program relies on: which writes raise events, and that
// handlers run inside the write.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/headless/headless_loop.h"
#include "platform/runtime/input.h"
#include "platform/runtime/runtime.h"
#include "test_designs.h"

namespace korvane {
namespace {

using namespace test;

// Fixture: each test gets a fresh Runtime on a virtual-clock headless loop, with both test designs
// registered and an observer that records every raised event as "unit name:numeric kind" in
// raised.
class RuntimeEvents : public ::testing::Test {
 protected:
  RuntimeEvents() : rt(loop) {
    SetCurrentRuntime(&rt);
    rt.RegisterDesign(first);
    rt.RegisterDesign(second);
    // The observer sees events that have no routine bound in the design too, such as the window's
    // Resized on loading, so tests can check for events no handler would show.
    rt.SetEventObserver([this](Unit& unit, const Event& e) {
      raised.push_back(unit.Name() + ":" + std::to_string(static_cast<int>(e.kind)));
    });
  }
  // Builds the key exactly as the observer does and counts its matches. For example,
  // Count("First", EventKind::Created) after one LoadWindow(kFirst) gives 1, per the loading test.
  int Count(const Text& name, EventKind kind) const {
    const Text key = name + ":" + std::to_string(static_cast<int>(kind));
    return static_cast<int>(std::count(raised.begin(), raised.end(), key));
  }

  WindowDesign first = FirstDesign();
  WindowDesign second = SecondDesign();
  // Declared before rt because rt is built from loop in the constructor's initializer list, and
  // members are constructed in declaration order. Moving it below rt would hand Runtime an
  // unconstructed loop.
  HeadlessLoop loop{HeadlessLoop::Clock::Virtual};
  Runtime rt;
  std::vector<Text> raised;
};

TEST_F(RuntimeEvents, LoadingRaisesCreatedThenPositionChangedThenResized) {
  rt.LoadWindow(kFirst);
  std::vector<Text> windowEvents;
  // Keeps only the window's own events, so events raised on its units while loading cannot disturb
  // the order check.
  for (const Text& r : raised) {
    // rfind with position 0 is a starts-with test: it only looks for the prefix at the start.
    if (r.rfind("First:", 0) == 0) windowEvents.push_back(r);
  }
  ASSERT_EQ(windowEvents.size(), 3u);
  EXPECT_EQ(windowEvents[0], "First:" + std::to_string(static_cast<int>(EventKind::Created)));
  EXPECT_EQ(windowEvents[1], "First:" + std::to_string(static_cast<int>(EventKind::PositionChanged)));
  EXPECT_EQ(windowEvents[2], "First:" + std::to_string(static_cast<int>(EventKind::Resized)));
}

// Every content write raises ContentChanged and runs its handler synchronously, including a write
// of the same value and an append. Trace: "x" gives "x", the same "x" again still runs it, and
// appending "y" gives "xy".
TEST_F(RuntimeEvents, ContentWriteRunsItsHandlerInsideTheWriteEvenWhenUnchanged) {
  rt.LoadWindow(kFirst);
  std::vector<Text> seen;
  rt.BindRoutine("EditChanged", [&](Event&) { seen.push_back(U(kEdit).Content()); });
  U(kEdit).SetContent("x");
  EXPECT_EQ(seen, std::vector<Text>{"x"});  // ran before SetContent returned
  U(kEdit).SetContent("x");
  U(kEdit).AppendContent("y");
  EXPECT_EQ(seen, (std::vector<Text>{"x", "x", "xy"}));
}

// raised is cleared after loading, so only these two writes count. The checks after them show the
// writes took effect (item 1 of a, b, c shows edit text "b") without raising anything.
TEST_F(RuntimeEvents, CheckedAndCurrentItemWritesRaiseNothing) {
  rt.LoadWindow(kFirst);
  raised.clear();
  U(kCheck).SetChecked(true);
  U(kCombo).SetCurrentItem(1);
  EXPECT_TRUE(raised.empty());
  EXPECT_TRUE(U(kCheck).Checked());
  EXPECT_EQ(U(kCombo).EditText(), "b");
}

// Unlike a program's write, a simulated click flips Checked first and then raises Clicked, so the
// handler reads true.
TEST_F(RuntimeEvents, UserClickChangesCheckedBeforeClickedRuns) {
  rt.LoadWindow(kFirst);
  bool checkedInHandler = false;
  rt.BindRoutine("CheckClicked", [&](Event&) { checkedInHandler = U(kCheck).Checked(); });
  input::Click(U(kCheck));
  EXPECT_TRUE(checkedInHandler);
}

// Writing the tab already current (0) raises nothing. Tab 2 is another of the three tabs and
// raises once. Tab 7 is out of range for three tabs and raises nothing.
TEST_F(RuntimeEvents, CurrentTabWriteRaisesTabChangedOnlyForAnotherTab) {
  rt.LoadWindow(kFirst);
  int changes = 0;
  rt.BindRoutine("TabChanged", [&](Event&) { ++changes; });
  U(kTabs).SetCurrentTab(0);
  EXPECT_EQ(changes, 0);
  U(kTabs).SetCurrentTab(2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(U(kTabs).CurrentTab(), 2);
  U(kTabs).SetCurrentTab(7);  // no such tab
  EXPECT_EQ(changes, 1);
}

// Unlike SetCurrentItem, a user selection raises ItemSelected, and the edit text already reads "c"
// (item 2) when the handler runs.
TEST_F(RuntimeEvents, UserSelectionOfAComboItemRaisesItemSelected) {
  rt.LoadWindow(kFirst);
  Text selected;
  rt.BindRoutine("ComboSelected", [&](Event&) { selected = U(kCombo).EditText(); });
  input::SelectItem(U(kCombo), 2);
  EXPECT_EQ(selected, "c");
}

// The wait runs the loop for 2500 ms inside the handler. The first window's 1000 ms timer is due
// at 1000 and 2000 ms, so exactly two ticks fall between "wait" and "done", all before SetContent
// returns.
TEST_F(RuntimeEvents, HandlersRunNestedInsideAMessageHandlingDelay) {
  rt.LoadWindow(kFirst);
  std::vector<Text> order;
  int ticks = 0;
  rt.BindRoutine("Tick", [&](Event&) {
    ++ticks;
    order.push_back("tick");
  });
  rt.BindRoutine("EditChanged", [&](Event&) {
    order.push_back("wait");
    WaitMilliseconds(loop, 2500);  // two timer ticks run inside
    order.push_back("done");
  });
  U(kEdit).SetContent("go");
  EXPECT_EQ(order, (std::vector<Text>{"wait", "tick", "tick", "done"}));
  EXPECT_EQ(ticks, 2);
}

// Advancing 1000 ms fires the 300 ms timer at 300, 600 and 900 ms, ahead of the 1000 ms timer.
// Interval 0 then stops it: the next 240 s bring only the 1 s timer's 240 ticks, at 2000 through
// 241000 ms.
TEST_F(RuntimeEvents, TimersTickInDueOrderAsTheTestClockAdvances) {
  rt.LoadWindow(kFirst);
  rt.LoadWindow(kSecond);
  std::vector<Text> order;
  rt.BindRoutine("Tick", [&](Event&) { order.push_back("1s"); });
  rt.BindRoutine("SecondTick", [&](Event&) { order.push_back("300ms"); });
  U(kSecondTimer).SetInterval(300);
  loop.AdvanceBy(Milliseconds(1000));
  // 300, 600, 900 ms, then 1000 ms.
  EXPECT_EQ(order, (std::vector<Text>{"300ms", "300ms", "300ms", "1s"}));
  U(kSecondTimer).SetInterval(0);
  order.clear();
  loop.AdvanceBy(Milliseconds(240 * 1000));
  EXPECT_EQ(order.size(), 240u);
}

// The first tick, at 1000 ms, sets its own timer's interval to 0. The remaining 4000 ms of the
// advance bring no further tick.
TEST_F(RuntimeEvents, ATimerStoppedInsideItsOwnTickTicksNoMore) {
  rt.LoadWindow(kFirst);
  int ticks = 0;
  rt.BindRoutine("Tick", [&](Event&) {
    ++ticks;
    U(kTimer).SetInterval(0);
  });
  loop.AdvanceBy(Milliseconds(5000));
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace korvane
