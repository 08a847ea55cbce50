// The start of the process and its orderly end.

#include "assistant/globals.h"
#include "assistant/program_entry.h"
#include "forms/main_window.h"
#include "program_fixture.h"
#include "web/page_text_reader.h"

namespace korvane {
namespace {

namespace mw = forms::main_window;
using test::ProgramTest;

TEST_F(ProgramTest, GlobalsHaveTheirStartValuesWhenTheFirstHandlerAfterCreatedRuns) {
  bool checked = false;
  rt.SetEventObserver([&](Unit& unit, const Event& e) {
    if (checked || unit.Ref() != mw::window || e.kind != EventKind::PositionChanged) return;
    checked = true;
    EXPECT_EQ(HttpTimeoutSeconds, 7);
    EXPECT_EQ(CurrentRankPeriod, "thisweek");
    EXPECT_EQ(GuidePageNumber, 1);
    EXPECT_GT(RefreshIntervalMinutes, 0);
    EXPECT_EQ(CurrentRankView, "");
    for (int v : {SecondsSinceRefresh, OnlineSeconds, OnlineMinutes, OnlineHours, OnlineDays, RefreshCount,
                  ListLoadCount, AlertWarmupCount, TitleBlinkTicks, PostCooldownTicks, ReplyIndex,
                  AutoReplyFailures, AutoReplySuccesses, AutoReplyWaitSeconds, PostsSinceRest,
                  AutoReplyCountdownTicks, ViewerLoadCount, ReconnectTicks, NoticeViewerLoadCount}) {
      EXPECT_EQ(v, 0);
    }
    for (bool v : {AutoReplyRunning, TitleComboSetByProgram, LoadingAllPages, AlreadyPosted, SignInDone,
                   RankListSortDescending, ThreadListSortDescending}) {
      EXPECT_FALSE(v);
    }
    for (const Text* v : {&CurrentThreadId, &WindowTitle, &CurrentGuideView, &LastMessageSnapshot,
                          &LastNoticeSnapshot, &CurrentNoticeKind}) {
      EXPECT_EQ(*v, "");
    }
    EXPECT_TRUE(PageDocumentObject.IsEmpty());
  });
  Start();
  EXPECT_TRUE(checked);
}

TEST_F(ProgramTest, APageTextReadBeforeAnyDocumentFindsAnEmptyHolder) {
  Start();
  EXPECT_EQ(GetPageText(), "");
}

TEST_F(ProgramTest, TheOrderlyEndRunsTheCleanUpOnceAfterTheLoop) {
  Start();
  CurrentRankPeriod = "thisweek";
  WindowTitle = "title";
  rt.DestroyWindow(forms::kMainWindow);  // posted; the handler would end the process
  rt.BindRoutine("ShutDownOnDestroy", [](Event&) {});
  rt.RunMessageLoop();
  EXPECT_EQ(CurrentRankPeriod, "");
  EXPECT_EQ(WindowTitle, "");
  EXPECT_TRUE(PageDocumentObject.IsEmpty());
}

}  // namespace
}  // namespace korvane
