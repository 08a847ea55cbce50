// The two lists of MainWindow on the Qt view, against the loopback forum:
// the links, the tabs, a header click and a right click, by the mouse, with
// the rows on screen being the rows the program holds.

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>

#include "assistant/globals.h"
#include "assistant/program_entry.h"
#include "forms/forms.h"
#include "forms/main_window.h"
#include "gui_fixture.h"
#include "platform/net/cookie_store.h"
#include "platform/qt/qt_text.h"
#include "test_forum.h"
#include "web/forum_settings.h"

namespace korvane::testing {
namespace {

namespace m = forms::main_window;

class ListsViewTest : public GuiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    setenv("HOME", home.path().toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
    net::SharedCookies().UseFile({});
    GuiTest::SetUp();
    ResetGlobals();
    forum = std::make_unique<TestForum>();
    forum->SetLoginMode(LoginMode::kAlways);
    SetForumBaseAddress(forum->BaseAddress());
    forms::RegisterDesigns(*runtime);
    BindRoutines(*runtime);
    runtime->LoadWindow(forms::kMainWindow);
    U(m::时钟1).SetInterval(0);
    U(m::时钟5).SetInterval(0);
    U(m::window).SetWidth(m::kDesignWidth);
    U(m::window).SetHeight(m::kDesignHeight);
    Settle();
  }
  void TearDown() override {
    GuiTest::TearDown();
    forum.reset();
  }
  QTreeWidget* Tree(UnitRef list) { return qobject_cast<QTreeWidget*>(W(list)); }
  // A list's column as the screen shows it, in GBK.
  std::vector<Text> Shown(UnitRef list, int column) {
    std::vector<Text> cells;
    QTreeWidget* tree = Tree(list);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) cells.push_back(FromQString(tree->topLevelItem(i)->text(column)));
    return cells;
  }
  std::vector<Text> Held(UnitRef list, int column) {
    std::vector<Text> cells;
    for (int r = 0; r < U(list).RowCount(); ++r) cells.push_back(U(list).CellText(r, column));
    return cells;
  }
  void ClickLink(UnitRef link) {
    QTest::mouseClick(W(link), Qt::LeftButton, {}, QPoint(5, 5));
    Settle();
  }

  QTemporaryDir home;
  std::unique_ptr<TestForum> forum;
};

TEST_F(ListsViewTest, ViewsTabsHeadersAndRightClicksWorkByTheMouse) {
  ClickLink(m::超级链接框_积分10);  // "回复"
  ASSERT_EQ(U(m::超级列表框_贴子).RowCount(), 16);  // page 1 of "new" without its excluded forums
  EXPECT_EQ(Shown(m::超级列表框_贴子, 1), Held(m::超级列表框_贴子, 1));
  EXPECT_EQ(FromQString(Tree(m::超级列表框_贴子)->headerItem()->text(1)), "标题 [回复]");
  EXPECT_EQ(FromQString(qobject_cast<QLabel*>(W(m::标签5))->text()), "共3页,第1页");

  ClickLink(m::超级链接框_积分12);  // "下一页"
  EXPECT_EQ(GuidePageNumber, 2);
  EXPECT_EQ(Shown(m::超级列表框_贴子, 0), Held(m::超级列表框_贴子, 0));

  // A click on the "回复" header: the most replies first.
  QHeaderView* header = Tree(m::超级列表框_贴子)->header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(3) + 5, 5));
  Settle();
  const std::vector<Text> replies = Shown(m::超级列表框_贴子, 3);
  EXPECT_EQ(replies, Held(m::超级列表框_贴子, 3));
  EXPECT_TRUE(std::is_sorted(replies.begin(), replies.end(),
                             [](const Text& a, const Text& b) { return ToNumber(a) > ToNumber(b); }));

  // The "查看" tab fills the rank list.
  auto* tabs = qobject_cast<QTabWidget*>(W(m::高级选择夹1));
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  Settle();
  EXPECT_EQ(U(m::超级列表框_看贴).RowCount(), 15);
  EXPECT_EQ(Shown(m::超级列表框_看贴, 1), Held(m::超级列表框_看贴, 1));
  EXPECT_EQ(FromQString(Tree(m::超级列表框_看贴)->headerItem()->text(5)), "查看");

  // A right click on the third thread row opens it for reading.
  QTreeWidget* threads = Tree(m::超级列表框_贴子);
  const QRect row = threads->visualItemRect(threads->topLevelItem(2));
  QTest::mouseClick(threads->viewport(), Qt::RightButton, {}, row.center());
  Settle();
  EXPECT_EQ(U(m::超级列表框_贴子).CurrentRow(), 2);
  EXPECT_EQ(U(m::超文本浏览框_读贴).Address(), U(m::超级列表框_贴子).CellText(2, 6));
  EXPECT_TRUE(W(m::标签_发表读贴)->isVisible());
  EXPECT_EQ(CurrentThreadId, TextBetween(U(m::超级列表框_贴子).CellText(2, 6), "-", "-"));

  if (const char* path = std::getenv("KORVANE_SCREENSHOT")) Top(forms::kMainWindow)->grab().save(QString::fromLocal8Bit(path));
}

}  // namespace
}  // namespace korvane::testing
