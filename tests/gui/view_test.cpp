// The view draws units where and how the design says, and turns what the
// user does into the units' events, never echoing the program's own writes.

#include <QApplication>
#include <QBuffer>
#include <QMimeData>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "gui_fixture.h"
#include "platform/qt/qt_text.h"
#include "test_designs.h"

namespace korvane::testing {
namespace {

// QTest::keyClicks takes ASCII only; this types any character.
void Type(QWidget* widget, const QString& text) {
  // Each character goes as one key click with Qt::Key_unknown and the character as its text, so
  // the widget takes it as typed input.
  for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Registers both designs before each test; unlike FrameTest no tray routines are bound, and Load
// loads the test window and settles.
class ViewTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    runtime->RegisterDesign(TestWindowDesign());
    runtime->RegisterDesign(ModalWindowDesign());
  }
  void Load() {
    runtime->LoadWindow(kTestWindow);
    Settle();
  }
};

// LoadWindow leaves the window hidden; it shows on the next settle, after the size writes, at the
// outer size less the design frame, e.g. 300 by 250 becomes 300 - kDesignFrameWidth by 250 -
// kDesignFrameHeight.
TEST_F(ViewTest, WindowShowsAfterLoadingAtTheClientSizeOfItsOuterSize) {
  // The loading code resizes before anything shows, as the start-up does.
  runtime->BindRoutine("OnDestroying", [](Event&) {});
  runtime->LoadWindow(kTestWindow);
  QWidget* top = Top(kTestWindow);
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(top->isVisible());
  U(tw::window).SetHeight(250);
  U(tw::window).SetWidth(300);
  Settle();
  EXPECT_TRUE(top->isVisible());
  EXPECT_EQ(top->size(), QSize(300 - kDesignFrameWidth, 250 - kDesignFrameHeight));
  EXPECT_EQ(top->pos(), QPoint(100, 80));
  EXPECT_EQ(top->windowTitle(), QStringLiteral("测试窗口"));
  EXPECT_EQ(qobject_cast<QLabel*>(W(tw::标签1))->text(), QStringLiteral("正在连接中……"));
  // Children of 图片框1 become child widgets of the panel and keep their design rect relative to it.
  EXPECT_EQ(W(tw::面板链接)->parentWidget(), W(tw::图片框1));
  EXPECT_EQ(W(tw::面板链接)->geometry(), QRect(5, 5, 60, 20));
  EXPECT_FALSE(W(tw::隐藏标签)->isVisible());

  U(tw::window).SetLeft(140);
  // The \r\n in the caption must show as \n in the label.
  U(tw::标签1).SetCaption("状态:发表成功\r\n第二行");
  U(tw::标签1).SetVisible(false);
  Settle();
  EXPECT_EQ(top->pos(), QPoint(140, 80));
  EXPECT_EQ(qobject_cast<QLabel*>(W(tw::标签1))->text(), QStringLiteral("状态:发表成功\n第二行"));
  EXPECT_FALSE(W(tw::标签1)->isVisible());
  // SetLeft moved the window, yet only the PositionChanged raised by the load is counted.
  EXPECT_EQ(Count("TestWindow", EventKind::PositionChanged), 1) << "only the load's own event";
}

TEST_F(ViewTest, GrabShowsOrangeLinkOnGreyAndTheOrangeNumberBox) {
  Load();
  const QImage image = Top(kTestWindow)->grab().toImage();
  const QColor orange(255, 128, 0), grey(236, 236, 236), white(255, 255, 255);
  EXPECT_TRUE(AnyPixelNear(image, QRect(220, 10, 60, 20), orange, 40)) << "link text";
  EXPECT_TRUE(AnyPixelNear(image, QRect(220, 10, 60, 20), grey, 0)) << "link background";
  EXPECT_TRUE(AnyPixelNear(image, QRect(10, 10, 200, 20), orange, 40)) << "label text";
  // 395, 295 lies in the panel's bottom-right corner and 395, 5 in the window to the right of the
  // link.
  EXPECT_EQ(image.pixelColor(395, 295), grey) << "panel";
  EXPECT_EQ(image.pixelColor(395, 5), grey) << "window";
  // 12, 42, 36, 16 is the number box's rect 10, 40, 40, 20 shrunk by 2 on each side, so only its
  // inside is searched.
  EXPECT_TRUE(AnyPixelNear(image, QRect(12, 42, 36, 16), orange, 0)) << "number box background";
  EXPECT_TRUE(AnyPixelNear(image, QRect(12, 42, 36, 16), white, 60)) << "number box text";
  // 320, 260, 70, 30 is the hidden label's rect; its black background must not appear.
  EXPECT_FALSE(AnyPixelNear(image, QRect(320, 260, 70, 30), QColor(0, 0, 0), 0)) << "a hidden unit draws nothing";
}

// Left and right clicks on one link run their own routines; the panel link's routine sets height
// 200, which the window follows once settled.
TEST_F(ViewTest, ClickingLinksRunsTheirRoutines) {
  int left = 0, right = 0, panel = 0;
  runtime->BindRoutine("OnLink", [&](Event&) { ++left; });
  runtime->BindRoutine("OnLinkRight", [&](Event&) { ++right; });
  runtime->BindRoutine("OnPanelLink", [&](Event&) {
    ++panel;
    U(tw::window).SetHeight(200);  // a size switch, as the link bar's are
  });
  Load();
  QTest::mouseClick(W(tw::链接1), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(W(tw::链接1), Qt::RightButton, {}, QPoint(10, 10));
  QTest::mouseClick(W(tw::面板链接), Qt::LeftButton, {}, QPoint(10, 10));
  Settle();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(panel, 1);
  EXPECT_EQ(Top(kTestWindow)->height(), 200 - kDesignFrameHeight);
}

// Backspace empties the box and raises "". Of "a1 b2-３4", only 1, 2 and - are taken: letters, the
// space and the full-width 3 are refused, and 4 is refused because the length 3 is reached.
TEST_F(ViewTest, DigitsOnlyBoxTakesDigitsAndMinusUpToItsLength) {
  std::vector<Text> seen;
  runtime->BindRoutine("OnNumber", [&](Event&) { seen.push_back(U(tw::编辑框_数字).Content()); });
  Load();
  auto* edit = qobject_cast<QLineEdit*>(W(tw::编辑框_数字));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("4"));
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Backspace);
  Type(edit, QStringLiteral("a1 b2-３4"));
  EXPECT_EQ(U(tw::编辑框_数字).Content(), "12-");
  EXPECT_EQ(seen, (std::vector<Text>{"", "1", "12", "12-"}));

  // A program's write shows, raises its one ContentChanged, and is not
  // reported back as typing.
  seen.clear();
  // SetContent bypasses the digit filter and raises exactly one ContentChanged, with no second one
  // from the widget.
  U(tw::编辑框_数字).SetContent("abc");
  Settle();
  EXPECT_EQ(edit->text(), QStringLiteral("abc")) << "code is not filtered";
  EXPECT_EQ(seen, (std::vector<Text>{"abc"}));
}

TEST_F(ViewTest, MultiLineBoxShowsLinesAndFollowsAppends) {
  Load();
  auto& reading = U(tw::编辑框_读贴);
  // Two writes raise two ContentChanged events, and each \r\n becomes \n in the widget's
  // plainText.
  reading.SetContent("第一行\r\n第二行");
  reading.AppendContent("\r\n状态:发表成功");
  Settle();
  auto* edit = W(tw::编辑框_读贴);
  EXPECT_EQ(edit->property("plainText").toString(), QStringLiteral("第一行\n第二行\n状态:发表成功"));
  EXPECT_EQ(Count("编辑框_读贴", EventKind::ContentChanged), 2) << "no echo of the view's own writes";
}

// The routine reads Checked as true, so the unit's state is updated before the event runs;
// SetChecked(false) updates the widget at once and raises nothing.
TEST_F(ViewTest, CheckBoxClickSeesTheNewStateAndProgramWritesRaiseNothing) {
  std::vector<bool> seen;
  runtime->BindRoutine("OnCheck", [&](Event&) { seen.push_back(U(tw::选择框1).Checked()); });
  Load();
  auto* check = qobject_cast<QCheckBox*>(W(tw::选择框1));
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
  EXPECT_EQ(seen, std::vector<bool>{true});
  U(tw::选择框1).SetChecked(false);
  EXPECT_FALSE(check->isChecked());
  EXPECT_EQ(seen.size(), 1u);
}

// SetCurrentItem from the program raises nothing; a mouse press raises the press event, and Down
// then moves from item 0 to item 1 and raises the selection.
TEST_F(ViewTest, ComboPressThenSelectionRaiseTheirEventsProgramWritesDoNot) {
  std::vector<Text> order;
  runtime->BindRoutine("OnComboPress", [&](Event&) { order.push_back("press"); });
  runtime->BindRoutine("OnCombo", [&](Event&) { order.push_back("select " + ToText(U(tw::组合框1).CurrentItem())); });
  Load();
  auto* combo = qobject_cast<QComboBox*>(W(tw::组合框1));
  EXPECT_EQ(combo->currentIndex(), -1) << "no item chosen at design";
  EXPECT_LE(combo->height(), 60) << "the design height includes the dropped list";
  U(tw::组合框1).SetCurrentItem(0);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_TRUE(order.empty());

  QTest::mousePress(combo, Qt::LeftButton, {}, QPoint(5, 5));
  // The pop-up opened by the press is hidden so that the Down key goes to the combo itself.
  combo->hidePopup();
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(order, (std::vector<Text>{"press", "select 1"}));
  EXPECT_EQ(U(tw::组合框1).EditText(), "二");

  // Typing into an editable combo is its edit text, and raises nothing.
  auto* reply = qobject_cast<QComboBox*>(W(tw::组合框_回复));
  reply->lineEdit()->setFocus();
  reply->lineEdit()->clear();
  Type(reply->lineEdit(), QStringLiteral("沙发"));
  EXPECT_EQ(U(tw::组合框_回复).EditText(), "沙发");
  // ClearItems, AddItem and SetCurrentItem leave the reply combo with just the one new item, shown
  // as current.
  U(tw::组合框_回复).ClearItems();
  U(tw::组合框_回复).AddItem("好贴要顶");
  U(tw::组合框_回复).SetCurrentItem(0);
  EXPECT_EQ(reply->count(), 1);
  EXPECT_EQ(reply->currentText(), QStringLiteral("好贴要顶"));
}

TEST_F(ViewTest, ComboItemsFollowEveryAddAndClearInOrder) {
  Load();
  auto* combo = qobject_cast<QComboBox*>(W(tw::组合框1));
  auto shown = [combo] {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  };
  Unit& unit = U(tw::组合框1);
  // AddItem keeps the current index at 1, and ClearItems resets it to -1.
  unit.SetCurrentItem(1);
  unit.AddItem("四");  // after the design's items
  EXPECT_EQ(shown(),
            (QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")}));
  EXPECT_EQ(combo->currentIndex(), 1);
  unit.ClearItems();
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_EQ(combo->currentIndex(), -1);
  // Equal neighbours, so that an append cannot be told from the texts alone.
  for (const char* item : {"甲", "甲", "乙", "甲"}) unit.AddItem(item);
  const QString a = QStringLiteral("甲"), b = QStringLiteral("乙");
  EXPECT_EQ(shown(), (QStringList{a, a, b, a}));
  EXPECT_EQ(combo->currentIndex(), -1);
  // Index 3 is the last 甲 added.
  unit.SetCurrentItem(3);
  EXPECT_EQ(combo->currentText(), a);
}

// Three rows of number, title and address are added; a right click on row 1 reports 1, a double
// click on row 0 reports 0, a right click below the rows reports -1, and a click on header column
// 1 carries 1 as the event code.
TEST_F(ViewTest, ListViewMirrorsRowsAndReportsRowsAndColumns) {
  std::vector<int> doubleRows, rightRows, headers;
  runtime->BindRoutine("OnListDouble", [&](Event&) { doubleRows.push_back(U(tw::列表1).CurrentRow()); });
  runtime->BindRoutine("OnListRight", [&](Event&) { rightRows.push_back(U(tw::列表1).CurrentRow()); });
  runtime->BindRoutine("OnHeader", [&](Event& e) { headers.push_back(e.code); });
  Load();
  Unit& list = U(tw::列表1);
  for (int i = 0; i < 3; ++i) {
    const int row = list.InsertRow(-1, ToText(i + 1));
    list.SetCellText(row, 1, "标题" + ToText(i + 1));
    list.SetCellText(row, 2, "thread-" + ToText(i + 1) + "-1-1.html");
  }
  Settle();
  auto* tree = qobject_cast<QTreeWidget*>(W(tw::列表1));
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  EXPECT_EQ(tree->topLevelItem(2)->text(1), QStringLiteral("标题3"));
  EXPECT_TRUE(tree->isColumnHidden(2)) << "the zero-width link column";
  EXPECT_EQ(tree->columnWidth(1), 150);

  const QRect row1 = tree->visualItemRect(tree->topLevelItem(1));
  QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, row1.center());
  const QRect row0 = tree->visualItemRect(tree->topLevelItem(0));
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, row0.center());
  // Three rows high from the top, the rows end well above the viewport's bottom, so 3 pixels above
  // it no item lies.
  QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(row0.center().x(), tree->viewport()->height() - 3));
  const int x = tree->header()->sectionViewportPosition(1) + 5;
  QTest::mouseClick(tree->header()->viewport(), Qt::LeftButton, {}, QPoint(x, tree->header()->height() / 2));
  EXPECT_EQ(rightRows, (std::vector<int>{1, -1}));
  EXPECT_EQ(doubleRows, std::vector<int>{0});
  EXPECT_EQ(headers, std::vector<int>{1});

  list.SetCurrentRow(2);
  EXPECT_EQ(tree->indexOfTopLevelItem(tree->currentItem()), 2);
  // ClearRows removes every row but keeps the three columns.
  list.ClearRows();
  Settle();
  EXPECT_EQ(tree->topLevelItemCount(), 0);
  EXPECT_EQ(tree->columnCount(), 3) << "column titles stay";
}

// A tab click raises one TabChanged; unlike the other units, SetCurrentTab from the program raises
// it as well.
TEST_F(ViewTest, TabClicksRaiseTabChangedOnceProgramWritesToo) {
  std::vector<int> tabs;
  runtime->BindRoutine("OnTab", [&](Event&) { tabs.push_back(U(tw::选择夹1).CurrentTab()); });
  Load();
  auto* widget = qobject_cast<QTabWidget*>(W(tw::选择夹1));
  EXPECT_EQ(widget->tabPosition(), QTabWidget::North);
  QTabBar* bar = widget->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  EXPECT_EQ(tabs, std::vector<int>{1});
  U(tw::选择夹1).SetCurrentTab(0);
  EXPECT_EQ(tabs, (std::vector<int>{1, 0}));
  EXPECT_EQ(widget->currentIndex(), 0);
}

// The link is disabled first, then only the window; each blocks the click, so OnLink never runs.
TEST_F(ViewTest, DisabledUnitsAndWindowsTakeNoInput) {
  int clicks = 0;
  runtime->BindRoutine("OnLink", [&](Event&) { ++clicks; });
  Load();
  U(tw::链接1).SetDisabled(true);
  EXPECT_FALSE(W(tw::链接1)->isEnabled());
  QTest::mouseClick(W(tw::链接1), Qt::LeftButton, {}, QPoint(5, 5));
  U(tw::链接1).SetDisabled(false);
  U(tw::window).SetDisabled(true);
  EXPECT_FALSE(Top(kTestWindow)->isEnabled());
  QTest::mouseClick(W(tw::链接1), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 0);
}

// A 4 by 4 red PNG shows at the box's top left with the grey background beyond it; a short set
// that fails to decode leaves the box grey.
TEST_F(ViewTest, PicBoxShowsTheDecodedPictureAndNothingForGarbage) {
  Load();
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(QColor(200, 0, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  U(tw::图片框2).SetPicture(ByteSet(png.begin(), png.end()));
  QImage shown = W(tw::图片框2)->grab().toImage();
  EXPECT_EQ(shown.pixelColor(1, 1), QColor(200, 0, 0));
  EXPECT_EQ(shown.pixelColor(20, 20), QColor(236, 236, 236));

  U(tw::图片框2).SetPicture(ByteSet{0x89, 'P', 'N', 'G', 0, 1, 2});
  shown = W(tw::图片框2)->grab().toImage();
  EXPECT_EQ(shown.pixelColor(1, 1), QColor(236, 236, 236));
}

// RegisterDropTarget attaches 拖放对象1 to the reply combo; a drag with one local file and one web URL
// is accepted on its line edit, the drop reports only the local path followed by \r\n, and nothing
// is pasted.
TEST_F(ViewTest, FilesDroppedOnTheRegisteredUnitRaiseFilesDropped) {
  Text dropped;
  runtime->BindRoutine("OnDrop", [&](Event& e) { dropped = e.text; });
  Load();
  ASSERT_TRUE(runtime->GetView().RegisterDropTarget(U(tw::拖放对象1), U(tw::组合框_回复)));
  auto* combo = qobject_cast<QComboBox*>(W(tw::组合框_回复));
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/回复.txt")), QUrl(QStringLiteral("https://example.org/x"))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(combo->lineEdit(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(combo->lineEdit(), &drop);
  EXPECT_EQ(dropped, Text("/tmp/回复.txt\r\n"));
  EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("")) << "the drop is not pasted as text";
}

}  // namespace
}  // namespace korvane::testing
