// The notice window on the Qt view against the loopback forum: a tab picked
// on screen fills the list on screen from its page.

#include <QTabWidget>
#include <QTreeWidget>

#include "assistant/globals.h"
#include "forms/main_window.h"
#include "forms/notice_window.h"
#include "gui_fixture.h"
#include "notices/notice_routines.h"
#include "platform/html/document_engine.h"
#include "platform/net/cookie_store.h"
#include "platform/runtime/input.h"
#include "test_forum.h"
#include "web/forum_settings.h"

namespace korvane::testing {
namespace {

namespace m = forms::main_window;
namespace n = forms::notice_window;

class NoticeWindowView : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ResetGlobals();
    net::SharedCookies().Clear();
    forum.SetLoginMode(LoginMode::kAlways);
    SetForumBaseAddress(forum.BaseAddress());
    runtime->SetBrowserFactory(DocumentEngineFactory());
    runtime->RegisterDesign(m::Design());
    runtime->RegisterDesign(n::Design());
    BindNoticeRoutines(*runtime);
    runtime->LoadWindow(forms::kMainWindow);
    Settle();
    U(m::时钟1).SetInterval(0);
    U(m::时钟5).SetInterval(0);
  }
  void TearDown() override {
    GuiTest::TearDown();
    ResetGlobals();
  }
  QTreeWidget* List() { return qobject_cast<QTreeWidget*>(W(n::超级列表框1)); }
  // The 内容 column as the screen shows it.
  QStringList Shown() {
    QStringList cells;
    for (int i = 0; i < List()->topLevelItemCount(); ++i) cells << List()->topLevelItem(i)->text(1);
    return cells;
  }

  TestForum forum;
};

TEST_F(NoticeWindowView, ThePostViewAndThenTheCreditTabFillTheListOnScreen) {
  input::MouseDown(U(m::超级链接框_提醒), input::Button::Left);
  Settle();
  ASSERT_NE(List(), nullptr);
  const QStringList posts = {QStringLiteral("tom 回复了您的帖子 分享一个好用的截图工具"),
                             QStringLiteral("jerry 回复了您的帖子 新人报到，请多关照")};
  EXPECT_TRUE(WaitFor([&] { return Shown() == posts; })) << Shown().join(QStringLiteral(" / ")).toStdString();

  qobject_cast<QTabWidget*>(W(n::高级选择夹1))->setCurrentIndex(3);
  EXPECT_TRUE(WaitFor([&] { return Shown().size() == 4; }));
  EXPECT_EQ(U(n::高级选择夹1).CurrentTab(), 3);
  EXPECT_EQ(Shown().value(0), QStringLiteral("积分30 Mossbrook币2 热心值3 威望0 贡献值1 违规0"));
  EXPECT_EQ(List()->topLevelItem(3)->text(0), QStringLiteral("4"));
}

}  // namespace
}  // namespace korvane::testing
