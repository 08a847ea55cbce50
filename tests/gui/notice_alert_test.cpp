// The new-item alert on the Qt view: the hidden window comes back, its
// caption blinks and the real window shakes around its place.

#include <QEvent>
#include <QPoint>
#include <QWidget>

#include <set>

#include "assistant/globals.h"
#include "assistant/window_behaviour.h"
#include "forms/main_window.h"
#include "gui_fixture.h"
#include "notices/notice_routines.h"
#include "platform/runtime/input.h"

namespace korvane::testing {
namespace {

namespace m = forms::main_window;

// Every position the window widget is moved to.
class MoveRecorder : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Move) positions.insert(static_cast<QWidget*>(watched)->pos());
    return false;
  }
  struct Less {
    bool operator()(const QPoint& a, const QPoint& b) const {
      return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
    }
  };
  std::set<QPoint, Less> positions;
};

class NoticeAlertView : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ResetGlobals();
    view->notificationArea = true;
    runtime->RegisterDesign(m::Design());
    BindWindowBehaviour(*runtime);
    BindNoticeRoutines(*runtime);
    runtime->LoadWindow(forms::kMainWindow);
    Settle();
    U(m::时钟1).SetInterval(0);
    U(m::时钟5).SetInterval(0);
    U(m::选择框1).SetChecked(true);
    WindowTitle = "Mossbrook论坛 ID:qorvix UID:1";
    U(m::window).SetCaption(WindowTitle);
    U(m::window).SetGeometry({200, 150, 501, 369});
    Settle();
  }
  void TearDown() override {
    ResetGlobals();
    GuiTest::TearDown();
  }
  void Scrape(const Text& messages, const Text& notices) {
    U(m::编辑框_消息).SetContent(messages);
    U(m::编辑框_提醒).SetContent(notices);
  }
  QWidget* Main() { return Top(forms::kMainWindow); }
};

TEST_F(NoticeAlertView, AHiddenWindowComesBackBlinksAndShakesOnScreen) {
  Scrape("消息(2)", "提醒(5)");
  input::Minimise(*runtime->FindWindow(forms::kMainWindow));
  Settle();
  ASSERT_FALSE(Main()->isVisible());

  const QPoint home = Main()->pos();
  MoveRecorder moves;
  Main()->installEventFilter(&moves);
  Scrape("消息(3)", "提醒(5)");
  Settle();
  Main()->removeEventFilter(&moves);

  EXPECT_TRUE(Main()->isVisible());
  EXPECT_FALSE(Main()->isMinimized());
  // The four places of a shake cycle, and home again.
  for (const QPoint offset : {QPoint(0, -3), QPoint(-3, 0), QPoint(0, 3), QPoint(3, 0)}) {
    EXPECT_TRUE(moves.positions.contains(home + offset)) << offset.x() << "," << offset.y();
  }
  EXPECT_EQ(Main()->pos(), home);
  EXPECT_TRUE(WaitFor([&] { return Main()->windowTitle() == QStringLiteral("Mossbrook论坛 ID:qorvix UID:1   【新提醒】"); }));
  EXPECT_TRUE(WaitFor([&] { return Main()->windowTitle() == QStringLiteral("Mossbrook论坛 ID:qorvix UID:1"); }));
}

}  // namespace
}  // namespace korvane::testing
