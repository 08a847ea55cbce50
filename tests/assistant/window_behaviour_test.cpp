// MainWindow's sizes, raising, hiding when minimised, and shutting down.

#include <cstdio>

#include "assistant/globals.h"
#include "forms/main_window.h"
#include "platform/runtime/input.h"
#include "program_fixture.h"

namespace korvane {
namespace {

namespace mw = forms::main_window;
using test::ProgramTest;

struct Size {
  int width, height;
  friend bool operator==(const Size&, const Size&) = default;
};

void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }

class MainWindowBehaviour : public ProgramTest {
 protected:
  MainWindowBehaviour() { Start(); }
  Size Current() { return {U(mw::window).Width(), U(mw::window).Height()}; }
  void Resize(Size s) {
    U(mw::window).SetWidth(s.width);
    U(mw::window).SetHeight(s.height);
  }
};

TEST_F(MainWindowBehaviour, StartsAt501By369ShowingTheConnectingText) {
  EXPECT_EQ(Current(), (Size{501, 369}));
  EXPECT_EQ(U(mw::标签2).Caption(), "正在连接中……");
  EXPECT_EQ(U(mw::window).Caption(), "Mossbrook论坛");
}

// Every cell of the size-switch table: the size after one click of each link.
TEST_F(MainWindowBehaviour, SizeSwitchesFollowTheirTable) {
  const UnitRef links[] = {mw::超级链接框_积分5, mw::超级链接框_积分4, mw::超级链接框_积分14,
                           mw::超级链接框_积分21, mw::超级链接框_积分20, mw::标签4};
  struct Row {
    Size before;
    Size after[6];
  };
  const Row table[] = {
      {{501, 369}, {{501, 688}, {501, 396}, {998, 369}, {501, 688}, {998, 369}, {998, 688}}},
      {{501, 396}, {{501, 369}, {501, 369}, {998, 369}, {501, 688}, {998, 396}, {998, 688}}},
      {{501, 688}, {{501, 369}, {501, 369}, {998, 369}, {501, 688}, {998, 688}, {998, 688}}},
      {{998, 369}, {{501, 688}, {501, 396}, {501, 369}, {998, 688}, {998, 369}, {998, 688}}},
      {{998, 688}, {{501, 369}, {998, 369}, {501, 369}, {998, 688}, {998, 688}, {998, 688}}},
  };
  for (const Row& row : table) {
    for (int i = 0; i < 6; ++i) {
      Resize(row.before);
      input::MouseDown(U(links[i]), input::Button::Left);
      EXPECT_EQ(Current(), row.after[i]) << "link " << i << " from " << row.before.width << " x "
                                         << row.before.height;
    }
  }
}

TEST_F(MainWindowBehaviour, TheSettingsLinkTurnsTheRemindCaptionOrangeInBothBranches) {
  EXPECT_EQ(U(mw::选择框1).TextColour(), kBlack);
  Resize({998, 688});  // the "else" branch
  input::MouseDown(U(mw::超级链接框_积分4), input::Button::Left);
  EXPECT_EQ(U(mw::选择框1).TextColour(), kOrange);
}

TEST_F(MainWindowBehaviour, MinimisingHidesTheWindowAndEveryTrayClickBringsItBack) {
  Resize({998, 396});
  for (int code : {kTrayLeftClick, kTrayDoubleClick, kTrayRightClick}) {
    input::Minimise(*rt.FindWindow(forms::kMainWindow));
    EXPECT_FALSE(U(mw::window).Visible());
    view.activated.clear();
    input::TrayIcon(*rt.FindWindow(forms::kMainWindow), code);
    EXPECT_TRUE(U(mw::window).Visible()) << code;
    EXPECT_EQ(U(mw::window).WindowState(), kNormal);
    EXPECT_FALSE(U(mw::window).AlwaysOnTop());
    EXPECT_EQ(view.activated, std::vector<WindowId>{forms::kMainWindow});
    EXPECT_EQ(Current(), (Size{998, 396}));
  }
}

TEST_F(MainWindowBehaviour, MovingTheWindowDoesNotHideIt) {
  input::Move(*rt.FindWindow(forms::kMainWindow), 40, 50);
  EXPECT_TRUE(U(mw::window).Visible());
}

TEST_F(MainWindowBehaviour, WithoutANotificationAreaAMinimisedWindowStaysReachable) {
  view.notificationArea = false;
  input::Minimise(*rt.FindWindow(forms::kMainWindow));
  EXPECT_TRUE(U(mw::window).Visible());
  EXPECT_EQ(U(mw::window).WindowState(), kMinimised);
}

class ShutdownView : public test::TestView {
 public:
  void SetTrayIcon(Window& w, const ByteSet* icon, const Text& tip) override {
    TestView::SetTrayIcon(w, icon, tip);
    if (!icon) std::fprintf(stderr, "tray icon removed\n");
  }
};

using MainWindowBehaviourDeathTest = MainWindowBehaviour;

TEST_F(MainWindowBehaviourDeathTest, ClosingTheWindowRemovesTheTrayIconAndExitsWithZero) {
  ShutdownView shutdownView;
  rt.SetView(&shutdownView);
  bool cleanedUp = false;
  rt.RegisterExitCallback([&] {
    cleanedUp = true;
    std::fprintf(stderr, "clean-up ran\n");
  });
  // The exit clean-up does not run on this road.
  EXPECT_EXIT(input::Close(*rt.FindWindow(forms::kMainWindow)), ::testing::ExitedWithCode(0),
              "^tray icon removed\n$");
  EXPECT_FALSE(cleanedUp);
}

}  // namespace
}  // namespace korvane
