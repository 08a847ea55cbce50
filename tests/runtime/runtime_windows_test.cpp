// Loading, modal loops, closing, the window tree, and the fatal error.

#include <gtest/gtest.h>

#include "platform/headless/headless_loop.h"
#include "platform/runtime/input.h"
#include "platform/runtime/runtime.h"
#include "test_designs.h"

namespace korvane {
namespace {

using namespace test;

// Records each window id passed to Activate, in call order.
class RecordingView : public View {
 public:
  void Activate(Window& w) override { activated.push_back(w.Id()); }
  std::vector<WindowId> activated;
};

// Fixture: both designs are registered and a recording view is attached, but nothing is loaded;
// each test loads what it needs.
class RuntimeWindows : public ::testing::Test {
 protected:
  RuntimeWindows() : rt(loop) {
    SetCurrentRuntime(&rt);
    rt.SetView(&view);
    rt.RegisterDesign(first);
    rt.RegisterDesign(second);
  }
  WindowDesign first = FirstDesign();
  WindowDesign second = SecondDesign();
  HeadlessLoop loop{HeadlessLoop::Clock::Virtual};
  RecordingView view;
  Runtime rt;
};

// A modal load runs the loop inside LoadWindow. The first window is disabled, its 1000 ms timer
// ticks on, and the click at each tick is refused, so Checked stays false. The third tick presses
// Escape on the second window, which its kEscCloses flag closes. Only then does LoadWindow return,
// with the first window enabled again.
TEST_F(RuntimeWindows, ModalLoadBlocksTheCallerAndOtherWindowsWhileTimersTickOn) {
  rt.LoadWindow(kFirst);
  int mainTicks = 0;
  bool firstDisabledDuringModal = false;
  rt.BindRoutine("Tick", [&](Event&) {
    ++mainTicks;
    firstDisabledDuringModal = U(kFirstWindow).Disabled();
    // Input to the disabled window is refused while the modal one is open.
    input::Click(U(kCheck));
    if (mainTicks == 3) input::PressEscape(*rt.FindWindow(kSecond));
  });
  rt.LoadWindow(kSecond, kFirst, /*modal=*/true);
  // Returned only once the modal window closed, after three main-window ticks.
  EXPECT_FALSE(rt.IsLoaded(kSecond));
  EXPECT_EQ(mainTicks, 3);
  EXPECT_TRUE(firstDisabledDuringModal);
  EXPECT_FALSE(U(kCheck).Checked());
  EXPECT_FALSE(U(kFirstWindow).Disabled());
}

// A second load of an open window creates nothing: SecondCreated ran once, the minimised, hidden
// window comes back shown and normal, the modal flag does not block, and the view records one
// activation, of kSecond.
TEST_F(RuntimeWindows, LoadingAnOpenWindowOnlyRestoresAndActivatesIt) {
  int created = 0;
  rt.BindRoutine("SecondCreated", [&](Event&) { ++created; });
  rt.LoadWindow(kSecond);
  input::Minimise(*rt.FindWindow(kSecond));
  U(kSecondWindow).SetVisible(false);
  rt.LoadWindow(kSecond, 0, /*modal=*/true);  // returns at once
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(U(kSecondWindow).Visible());
  EXPECT_EQ(U(kSecondWindow).WindowState(), kNormal);
  EXPECT_EQ(view.activated, std::vector<WindowId>{kSecond});
}

// Without atOnce the close is only posted: the window stays loaded until the loop handles pending
// events.
TEST_F(RuntimeWindows, APostedCloseHappensWhenTheLoopHandlesIt) {
  rt.LoadWindow(kSecond);
  rt.DestroyWindow(kSecond);
  EXPECT_TRUE(rt.IsLoaded(kSecond));
  loop.ProcessPendingEvents();
  EXPECT_FALSE(rt.IsLoaded(kSecond));
}

// With atOnce the window is unloaded already inside the handler, and SetContent still returns
// normally afterwards.
TEST_F(RuntimeWindows, AWindowMayCloseItselfInsideItsOwnHandler) {
  rt.LoadWindow(kFirst);
  rt.BindRoutine("EditChanged", [&](Event&) {
    rt.DestroyWindow(kFirst, /*atOnce=*/true);
    // The handler's own unit object is still alive until it returns.
    EXPECT_FALSE(rt.IsLoaded(kFirst));
  });
  U(kEdit).SetContent("close");
  EXPECT_FALSE(rt.IsLoaded(kFirst));
}

// RunMessageLoop returns once the last loaded window closes (here at the first tick), then runs
// the exit callbacks in registration order.
TEST_F(RuntimeWindows, TheMessageLoopEndsWithTheLastWindowAndThenRunsTheExitCallbacks) {
  std::vector<int> callbacks;
  rt.RegisterExitCallback([&] { callbacks.push_back(1); });
  rt.RegisterExitCallback([&] { callbacks.push_back(2); });
  rt.LoadWindow(kFirst);
  rt.BindRoutine("Tick", [&](Event&) { input::Close(*rt.FindWindow(kFirst)); });
  rt.RunMessageLoop();
  EXPECT_FALSE(rt.IsLoaded(kFirst));
  EXPECT_EQ(callbacks, (std::vector<int>{1, 2}));
}

// The viewer has its own window among the panel's children, and that window's only child has the
// browser server class. The timer gets no window (handle 0). Destroying the window removes the
// server window too.
TEST_F(RuntimeWindows, ViewerUnitsOwnABrowserServerWindowBelowTheirPanel) {
  rt.LoadWindow(kFirst);
  WindowTree& tree = rt.Windows();
  const int viewer = U(kViewer).Handle();
  const int panel = U(kPanel).Handle();
  ASSERT_NE(viewer, 0);
  // The viewer sits in the panel, which sits in the window.
  bool inPanel = false;
  // FindChild(parent, after) walks the children: 0 gives the first, a child gives the one after
  // it, and 0 ends the walk.
  for (int child = tree.FindChild(panel, 0); child; child = tree.FindChild(panel, child)) {
    inPanel = inPanel || child == viewer;
  }
  EXPECT_TRUE(inPanel);
  const int server = tree.FindChild(viewer, 0);
  EXPECT_EQ(tree.ClassName(server), kBrowserServerClass);
  EXPECT_EQ(tree.FindChild(viewer, server), 0);
  EXPECT_EQ(U(kTimer).Handle(), 0);
  rt.DestroyWindow(kFirst, true);
  EXPECT_FALSE(tree.Exists(server));
}

// The sibling created last comes first: b, then a. RegisterMessage gives the same id for the same
// name and another id for another name. SendMessageTimeout here returns false and sets result from
// 99 to 0.
TEST(WindowTree, SiblingsComeTopmostFirstAndMessagesAreRegisteredOnce) {
  WindowTree tree;
  const int root = tree.Create(0, "root");
  const int a = tree.Create(root, "a");
  const int b = tree.Create(root, "b");
  EXPECT_EQ(tree.FindChild(root, 0), b);
  EXPECT_EQ(tree.FindChild(root, b), a);
  EXPECT_EQ(tree.FindChild(root, a), 0);
  EXPECT_EQ(tree.RegisterMessage("WM_HTML_GETOBJECT"), tree.RegisterMessage("WM_HTML_GETOBJECT"));
  EXPECT_NE(tree.RegisterMessage("WM_HTML_GETOBJECT"), tree.RegisterMessage("other"));
  std::intptr_t result = 99;
  EXPECT_FALSE(tree.SendMessageTimeout(a, 1, 0, 0, 1000, &result));
  EXPECT_EQ(result, 0);
}

using RuntimeWindowsDeathTest = RuntimeWindows;

// Touching a unit while its window is not loaded ends the process with code 255. The regex matches
// the converted title and error text as printed.
TEST_F(RuntimeWindowsDeathTest, AUnitOfAWindowThatIsNotLoadedIsAFatalError) {
  // The message box goes to the terminal headless, converted to UTF-8.
  const std::string expected = GbkToUtf8("运行时出错!") + ".*" + GbkToUtf8(kUnitNotLoadedError);
  EXPECT_EXIT(U(kEdit).SetContent("x"), ::testing::ExitedWithCode(255), expected);
}

}  // namespace
}  // namespace korvane
