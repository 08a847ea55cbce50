// Posting on the Qt view against the loopback forum: the program's own
// routines, a click on the post link and on the auto-reply box, and what the
// window then shows.

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include "assistant/globals.h"
#include "assistant/program_entry.h"
#include "forms/main_window.h"
#include "gui_fixture.h"
#include "platform/net/cookie_store.h"
#include "test_forum.h"
#include "web/forum_settings.h"

namespace korvane::testing {
namespace {

namespace m = forms::main_window;

// Each test gets a fresh temporary home, an empty cookie store, reset globals and its own
// TestForum that asks for a login every time, then starts the program against that forum with 时钟1
// and 时钟5 stopped.
class PostingViewTest : public GuiTest {
 protected:
  void SetUp() override {
    // An invalid temporary directory would point HOME at an empty path, so the test stops here
    // instead.
    ASSERT_TRUE(home.isValid());
    // Settings, replies and the record go to a home of the test's own.
    const QByteArray path = home.path().toUtf8();
    // The third argument 1 overwrites any value inherited from the environment, so nothing the
    // program writes falls back to the real home.
    setenv("HOME", path.constData(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (path + "/.local/share").constData(), 1);
    // The cookie file is moved into the temporary home before Clear, so clearing only touches this
    // test's file.
    net::SharedCookies().UseFile((home.path() + QStringLiteral("/cookies")).toStdString());
    net::SharedCookies().Clear();
    // Globals are reset before the GUI fixture's SetUp and before the program starts, so state
    // from an earlier test in the same process cannot carry over.
    ResetGlobals();
    GuiTest::SetUp();
    forum = std::make_unique<TestForum>();
    forum->SetLoginMode(LoginMode::kAlways);
    // The base address is set before StartProgram so the program starts against the loopback
    // forum.
    SetForumBaseAddress(forum->BaseAddress());
    StartProgram(*runtime);
    // The scheduled refresh and the reconnect would load pages of their own.
    U(m::时钟1).SetInterval(0);
    U(m::时钟5).SetInterval(0);
    U(m::选择框_表情).SetChecked(false);
    Settle();
  }

  // The fixture's teardown runs before the forum is destroyed, so the program shuts down while the
  // server it talks to still exists.
  void TearDown() override {
    GuiTest::TearDown();
    forum.reset();
    net::SharedCookies().Clear();
  }

  // Settles first so that writes the program has queued reach the widget; the unit must be drawn
  // as a QLabel.
  QString Shown(UnitRef label) {
    Settle();
    return qobject_cast<QLabel*>(W(label))->text();
  }
  // For tid 4700 this is the forum's address with the path /thread-4700-1-1.html.
  Text ThreadAddress(int tid) { return forum->Address("/thread-" + std::to_string(tid) + "-1-1.html"); }

  QTemporaryDir home;
  std::unique_ptr<TestForum> forum;
};

// Sets the current thread, its page, its text and the reply text as a manual post would find them,
// then clicks the post link once.
TEST_F(PostingViewTest, AManualPostShowsItsStatusAndDisablesTheLinkForTheCoolDown) {
  CurrentThreadId = "4700";
  U(m::超文本浏览框_读贴).SetAddress(ThreadAddress(4700));
  U(m::编辑框_读贴).SetContent("楼主的正文。");
  U(m::组合框_发表回复).SetEditText("多谢楼主分享");
  Settle();
  QTest::mouseClick(W(m::超级链接框_积分19), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(forum->Replies().size(), 1u);
  EXPECT_EQ(forum->Replies()[0].message, "多谢楼主分享");
  EXPECT_EQ(Shown(m::标签_发表状态), QString::fromUtf8(GbkToUtf8("状态:发表成功")));
  EXPECT_FALSE(W(m::超级链接框_积分19)->isEnabled());
  // WaitFor polls the unit's caption until the countdown reaches 39 seconds; Shown then reads the
  // widget to check that the view followed.
  EXPECT_TRUE(WaitFor([this] { return U(m::标签_发表计时).Caption() == "还有39秒可以发贴"; }));
  EXPECT_EQ(Shown(m::标签_发表计时), QString::fromUtf8(GbkToUtf8("还有39秒可以发贴")));
  // A click on the disabled link posts nothing.
  QTest::mouseClick(W(m::超级链接框_积分19), Qt::LeftButton, {}, QPoint(5, 5));
  // The reply count stays at one after the click on the disabled link.
  EXPECT_EQ(forum->Replies().size(), 1u);
}

// One row in the post list with seven cells, the last the thread address; ticking 选择框4 must post
// one reply to that thread and show a countdown with one success and no failure.
TEST_F(PostingViewTest, TickingTheAutoReplyBoxPostsAndShowsTheCountdown) {
  Unit& list = U(m::超级列表框_贴子);
  const int row = list.InsertRow(-1, "1");
  const std::vector<Text> cells = {"1", "分享一个好用的截图工具", "电脑软件", "3", "40", "2014-3-9", ThreadAddress(4701)};
  // Column 6 holds the address from which tid 4701 is expected in the reply.
  for (int column = 0; column < 7; ++column) list.SetCellText(row, column, cells[static_cast<std::size_t>(column)]);
  Settle();
  QTest::mouseClick(W(m::选择框4), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(forum->Replies().size(), 1u);
  EXPECT_EQ(forum->Replies()[0].tid, "4701");
  EXPECT_TRUE(qobject_cast<QCheckBox*>(W(m::选择框4))->isChecked());
  // The countdown is matched by its "秒(" part, since the seconds left are not fixed while polling.
  EXPECT_TRUE(WaitFor([this] { return FindText(U(m::标签_发表读贴).Caption(), "秒(") != -1; }));
  const QString countdown = Shown(m::标签_发表读贴);
  EXPECT_TRUE(countdown.startsWith(QString::fromUtf8(GbkToUtf8("正在自动回贴")))) << countdown.toStdString();
  EXPECT_TRUE(countdown.endsWith(QString::fromUtf8(GbkToUtf8("成功1  失败0")))) << countdown.toStdString();
  EXPECT_TRUE(W(m::标签_发表读贴)->isVisible());
  // A second click unticks the box, after which the box's own caption carries the final tally.
  QTest::mouseClick(W(m::选择框4), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(qobject_cast<QCheckBox*>(W(m::选择框4))->text(), QString::fromUtf8(GbkToUtf8("自动回贴,成功1 失败0")));
}

}  // namespace
}  // namespace korvane::testing
