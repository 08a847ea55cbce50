// The window frame (minimise, tray, close, Esc, move, always on top), modal
// windows, and the view's dialogs, menu and sound.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>

#include "gui_fixture.h"
#include "platform/qt/file_filter.h"
#include "platform/qt/qt_text.h"
#include "test_designs.h"

namespace korvane::testing {
namespace {

// Registers both designs and binds the tray routines for the test window before any load; Load
// then loads the test window and settles.
class FrameTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    runtime->RegisterDesign(TestWindowDesign());
    runtime->RegisterDesign(ModalWindowDesign());
    BindTrayRoutines(*runtime, kTestWindow);
  }
  void Load() {
    runtime->LoadWindow(kTestWindow);
    Settle();
  }
  QWidget* Main() { return Top(kTestWindow); }
};

// The tray test runs once for each activation reason given below.
class TrayClickTest : public FrameTest, public ::testing::WithParamInterface<QSystemTrayIcon::ActivationReason> {};

TEST_P(TrayClickTest, MinimiseHidesInTheTrayAndEachClickBringsTheWindowBack) {
  // With a notification area the window gets Qt::Tool, so it has no taskbar button of its own.
  view->notificationArea = true;
  Load();
  EXPECT_TRUE(Main()->windowFlags().testFlag(Qt::Tool)) << "no taskbar button beside a tray icon";
  // These bytes are no image; the tray must still get a non-null icon so the window can be
  // restored.
  const ByteSet notAnIcon{'n', 'o', 't', ' ', 'i', 'c', 'o'};
  runtime->SetTrayIcon(kTestWindow, &notAnIcon, "Korvane");
  QSystemTrayIcon* tray = view->TrayIconOf(kTestWindow);
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->toolTip(), QStringLiteral("Korvane"));
  EXPECT_FALSE(tray->icon().isNull()) << "an unreadable icon still leaves a way back";

  Main()->setWindowState(Qt::WindowMinimized);  // the user's minimise button
  Settle();
  EXPECT_EQ(U(tw::window).WindowState(), kMinimised);
  EXPECT_FALSE(U(tw::window).Visible());
  EXPECT_FALSE(Main()->isVisible());

  // The signal is emitted directly, as the tray does on a click of the given reason.
  emit tray->activated(GetParam());
  Settle();
  EXPECT_TRUE(Main()->isVisible());
  EXPECT_FALSE(Main()->isMinimized());
  EXPECT_EQ(U(tw::window).WindowState(), kNormal);
  EXPECT_FALSE(Main()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "on top only while raised";
  EXPECT_EQ(Main()->size(), QSize(400, 300)) << "at its former size";
  // Expected event code: Trigger gives 1, DoubleClick 2, and Context, the only other reason
  // instantiated, 3.
  const int expected = GetParam() == QSystemTrayIcon::Trigger ? 1 : GetParam() == QSystemTrayIcon::DoubleClick ? 2 : 3;
  ASSERT_EQ(Count("TestWindow", EventKind::TrayIconEvent), 1);
  for (const RaisedEvent& e : events) {
    if (e.kind == EventKind::TrayIconEvent) {
      EXPECT_EQ(e.code, expected);
    }
  }

  // A null icon removes the tray icon again.
  runtime->SetTrayIcon(kTestWindow, nullptr, {});
  EXPECT_EQ(view->TrayIconOf(kTestWindow), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Codes, TrayClickTest,
                         ::testing::Values(QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick,
                                           QSystemTrayIcon::Context));

// Without a notification area the unit is still marked invisible on minimise, but the widget stays
// shown and minimised, so the taskbar can restore it.
TEST_F(FrameTest, WithoutANotificationAreaAMinimisedWindowStaysInTheTaskbar) {
  view->notificationArea = false;
  Load();
  EXPECT_FALSE(Main()->windowFlags().testFlag(Qt::Tool));
  Main()->setWindowState(Qt::WindowMinimized);
  Settle();
  EXPECT_FALSE(U(tw::window).Visible()) << "the program's own rule ran";
  EXPECT_TRUE(Main()->isVisible()) << "but the window was not lost";
  EXPECT_TRUE(Main()->isMinimized());

  Main()->setWindowState(Qt::WindowNoState);  // restored from the taskbar
  Settle();
  EXPECT_TRUE(U(tw::window).Visible());
  EXPECT_EQ(U(tw::window).WindowState(), kNormal);
}

TEST_F(FrameTest, AlwaysOnTopTogglesWithoutHidingTheWindow) {
  Load();
  U(tw::window).SetAlwaysOnTop(true);
  Settle();
  EXPECT_TRUE(Main()->isVisible());
  EXPECT_TRUE(Main()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  U(tw::window).SetAlwaysOnTop(false);
  Settle();
  EXPECT_TRUE(Main()->isVisible());
  EXPECT_FALSE(Main()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// events.clear drops the events from loading, so the counts cover only this test's moves: SetLeft
// from the program raises no PositionChanged, while move() on the widget, as a drag does, raises
// exactly one.
TEST_F(FrameTest, UserMovesAreReportedProgramMovesAreNot) {
  Load();
  events.clear();
  U(tw::window).SetLeft(150);
  Settle();
  EXPECT_EQ(Count("TestWindow", EventKind::PositionChanged), 0);
  Main()->move(210, 120);  // as the window manager reports a drag
  Settle();
  EXPECT_EQ(U(tw::window).Left(), 210);
  EXPECT_EQ(U(tw::window).Top(), 120);
  EXPECT_EQ(Count("TestWindow", EventKind::PositionChanged), 1);
  EXPECT_TRUE(U(tw::window).Visible()) << "moving does not hide";
}

// Esc on the main window does nothing, since its design lacks kEscCloses, while on the modal
// design, loaded non-modal here, it unloads the window.
TEST_F(FrameTest, CloseButtonDestroysTheWindowEscOnlyWhereTheDesignSaysSo) {
  int destroying = 0;
  runtime->BindRoutine("OnDestroying", [&](Event&) { ++destroying; });
  Load();
  runtime->LoadWindow(kModalWindow);  // non-modal here
  Settle();
  QTest::keyClick(Main(), Qt::Key_Escape);
  EXPECT_TRUE(runtime->IsLoaded(kTestWindow));
  QTest::keyClick(Top(kModalWindow), Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(runtime->IsLoaded(kModalWindow));

  // The QPointer lets the last check pass whether close() deleted the widget or only hid it.
  QPointer<QWidget> main = Main();
  main->close();
  Settle();
  EXPECT_EQ(destroying, 1);
  EXPECT_FALSE(runtime->IsLoaded(kTestWindow));
  EXPECT_TRUE(main.isNull() || !main->isVisible());
}

// LoadWindow with true runs a modal loop that returns after the fifth modal tick destroys the
// window; during it the main window is disabled and drops the link click, while its own timer
// keeps ticking.
TEST_F(FrameTest, ModalWindowBlocksTheMainWindowWhileItsTimersTick) {
  int linkClicks = 0, modalTicks = 0, mainTicks = 0;
  bool mainEnabledInside = true;
  runtime->BindRoutine("OnLink", [&](Event&) { ++linkClicks; });
  runtime->BindRoutine("OnTick", [&](Event&) { ++mainTicks; });
  runtime->BindRoutine("OnModalTick", [&](Event&) {
    if (++modalTicks == 2) {
      mainEnabledInside = Main()->isEnabled();
      QTest::mouseClick(W(tw::链接1), Qt::LeftButton, {}, QPoint(5, 5));
    }
    if (modalTicks == 5) runtime->DestroyWindow(kModalWindow);  // posted, as the program closes it
  });
  Load();
  U(tw::时钟1).SetInterval(10);
  // This call blocks until the modal window is gone, so the checks below see the counts gathered
  // inside the loop.
  runtime->LoadWindow(kModalWindow, 0, true);
  EXPECT_GE(modalTicks, 5);
  EXPECT_GE(mainTicks, 1) << "the main window's timers tick on";
  EXPECT_FALSE(mainEnabledInside);
  EXPECT_EQ(linkClicks, 0);
  EXPECT_TRUE(Main()->isEnabled());
  QTest::mouseClick(W(tw::链接1), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(linkClicks, 1);
}

// The WhenShown callback runs once the menu pops up: it records each action's text, marking
// disabled ones with "(off)", then picks the first with Return; PopUpMenu has returned by the time
// the counts are checked.
TEST_F(FrameTest, PopUpMenuOffersTheLevelOneItemsAndRaisesTheChosenOne) {
  int exits = 0, abouts = 0;
  runtime->BindRoutine("OnExit", [&](Event&) { ++exits; });
  runtime->BindRoutine("OnAbout", [&](Event&) { ++abouts; });
  runtime->LoadWindow(kModalWindow);
  Settle();
  QStringList offered;
  WhenShown(ActivePopup, [&](QWidget* popup) {
    auto* menu = qobject_cast<QMenu*>(popup);
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) offered << a->text() + (a->isEnabled() ? "" : "(off)");
    menu->setActiveAction(menu->actions().first());
    QTest::keyClick(menu, Qt::Key_Return);
  });
  runtime->GetView().PopUpMenu(*runtime->FindWindow(kModalWindow), U(mw::右键), 100, 100);
  EXPECT_EQ(offered, (QStringList{QStringLiteral("退出"), QStringLiteral("关于(off)")}));
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(abouts, 0);
}

// The initial folder goes in as GBK and the chosen name comes back as GBK; the design's filter,
// with nothing after the bar, is shown as its name plus (*).
TEST_F(FrameTest, OpenFileDialogWritesTheChosenPathAsGbk) {
  Load();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("回复.txt"));
  // A real file in the temporary folder, so the dialog can select it.
  std::ofstream(file.toStdString()) << "顶\n";
  U(tw::通用对话框1).SetInitialFolder(Utf8ToGbk(dir.path().toStdString()));
  QString shownFilter;
  WhenShown(ActiveModal, [&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) {
      ADD_FAILURE() << "no file dialog";
      modal->close();
      return;
    }
    shownFilter = dialog->selectedNameFilter();
    dialog->selectFile(file);
    // accept is invoked by name through the meta-object system.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  EXPECT_TRUE(runtime->GetView().OpenFileDialog(U(tw::通用对话框1)));
  EXPECT_EQ(U(tw::通用对话框1).FileName(), Utf8ToGbk(file.toStdString()));
  EXPECT_EQ(shownFilter, QStringLiteral("文本文件（*.txt） (*)"));

  // Closing the dialog without a choice makes OpenFileDialog return false.
  WhenShown(ActiveModal, [](QWidget* dialog) { dialog->close(); });
  EXPECT_FALSE(runtime->GetView().OpenFileDialog(U(tw::通用对话框1))) << "cancelled";
}

TEST_F(FrameTest, FatalErrorBoxShowsCaptionAndTextInUnicode) {
  QString title, text;
  WhenShown(ActiveModal, [&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) {
      ADD_FAILURE() << "no message box";
      modal->close();
      return;
    }
    title = box->windowTitle();
    text = box->text();
    box->accept();
  });
  // The \r\n pairs in the program's text must show as \n in the box.
  runtime->GetView().ShowMessageBox("错误", "运行时出错!\r\n\r\n指定窗口或窗口组件不存在或尚未载入");
  EXPECT_EQ(title, QStringLiteral("错误"));
  EXPECT_EQ(text, QStringLiteral("运行时出错!\n\n指定窗口或窗口组件不存在或尚未载入"));
}

TEST_F(FrameTest, PlaySoundReturnsAtOnceAndIgnoresWhatIsNoPcmWave) {
  // The first byte set gets eight zero bytes appended after it is built.
  ByteSet wave = {'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                  1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 8, 0, 0, 0};
  wave.resize(wave.size() + 8, 0);
  // Four byte sets go to PlaySound, among them an empty one, a four-byte one and 100 bytes of
  // 0xFF; the test passes if each call returns and the queue settles.
  for (const ByteSet& sound : {wave, ByteSet{}, ByteSet{'R', 'I', 'F', 'F'}, ByteSet(100, 0xFF)}) {
    runtime->GetView().PlaySound(sound);
  }
  Settle();
}

// filter is the program's filter text and expected the Qt name-filter string it must become.
struct FilterCase {
  const char* filter;
  const char* expected;
};

// Test names show the filter itself rather than the bytes of two pointers.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << '"' << GbkToUtf8(c.filter) << '"'; }

class FileFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileFilterTest, BecomesQtNameFilters) {
  EXPECT_EQ(QtFileFilter(GetParam().filter), ToQString(GetParam().expected));
}

// A name with an empty pattern gets (*), patterns split by ; are joined by spaces, pairs are
// joined by ;;, an empty filter stays empty, and an empty name takes the pattern as its name.
INSTANTIATE_TEST_SUITE_P(
    Filters, FileFilterTest,
    ::testing::Values(FilterCase{"文本文件（*.txt）|", "文本文件（*.txt） (*)"},
                      FilterCase{"文本文件（*.txt）|*.txt", "文本文件（*.txt） (*.txt)"},
                      FilterCase{"文本|*.txt;*.ini|所有文件|*.*", "文本 (*.txt *.ini);;所有文件 (*.*)"},
                      FilterCase{"", ""}, FilterCase{"|*.txt", "*.txt (*.txt)"}));

}  // namespace
}  // namespace korvane::testing
