#pragma once
// A Qt application, a QtLoop, a Runtime and a QtView for each test, with a
// record of the events the runtime raised.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/qt_loop.h"
#include "platform/qt/qt_view.h"
#include "platform/runtime/runtime.h"

namespace korvane::testing {

// The notification area is the desktop's; a test says whether there is one.
class TestView : public QtView {
 public:
  using QtView::QtView;
  bool HasNotificationArea() const override { return notificationArea; }
  bool notificationArea = false;
};

struct RaisedEvent {
  Text unit;
  EventKind kind;
  int code;
};

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Lets queued work run: the first show, list rebuilds, posted tasks.
  void Settle();
  // Runs the loop until `done` holds or `ms` pass; whether it holds.
  bool WaitFor(const std::function<bool()>& done, int ms = 15000);
  Unit& U(UnitRef ref) { return (*runtime)[ref]; }
  QWidget* W(UnitRef ref) { return view->UnitWidget(ref); }
  QWidget* Top(WindowId id) { return view->WindowWidgetOf(id); }
  int Count(const Text& unit, EventKind kind) const;

  std::unique_ptr<QtLoop> loop;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<TestView> view;
  std::vector<RaisedEvent> events;
};

// Runs `act` on the modal dialog (or pop-up menu) that the code under test
// is about to show, once it shows; gives up after a few seconds.
void WhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act);
QWidget* ActiveModal();
QWidget* ActivePopup();

// Whether a library whose path holds `part` is mapped into this process;
// WebEngineMapped for any of Qt WebEngine's.
bool LibraryMapped(const char* part);
bool WebEngineMapped();

// Whether any pixel of `area` in `image` is within `tolerance` of `colour`.
bool AnyPixelNear(const QImage& image, const QRect& area, QColor colour, int tolerance);

// The window-behaviour routines the main window binds, as the program
// writes them: hide when minimised, and bring the window back from the tray.
void BindTrayRoutines(Runtime& runtime, WindowId window);

}  // namespace korvane::testing
