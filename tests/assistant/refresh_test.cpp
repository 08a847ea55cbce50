// The clock, the scheduled refresh and the reconnect, on the test clock.

#include "web/forum_pages.h"
#include "assistant/globals.h"
#include "assistant/refresh.h"
#include "forms/main_window.h"
#include "platform/runtime/input.h"
#include "program_fixture.h"

namespace korvane {
namespace {

namespace mw = forms::main_window;
using namespace std::chrono_literals;

// Each test begins with the program started and the interval set to 4 minutes, which is 240
// one-second ticks.
class Refresh : public test::ProgramTest {
 protected:
  Refresh() {
    Start();
    RefreshIntervalMinutes = 4;  // the design value, whatever the start-up read
  }
  // The fake viewer that the fixture's browser factory made for the main HTML viewer.
  test::FakeBrowser& Main() { return Browser(mw::超文本浏览框1); }
  // One tick is one second of virtual time; 1000LL keeps n × 1000 in 64 bits.
  void Ticks(int n) { loop.AdvanceBy(std::chrono::milliseconds(1000LL * n)); }
  // An interval of 0 stops timer 5, so the reconnect cycle does not navigate or raise windows
  // during the test.
  void StopReconnect() { U(mw::时钟5).SetInterval(0); }
};

// 240 s interval: after 239 ticks the caption shows 1 s left and no reload; tick 240 reloads, the
// count becomes 1 and SecondsSinceRefresh starts again at 0.
TEST_F(Refresh, TheFirstScheduledRefreshHappensOnThe240thTick) {
  StopReconnect();
  Ticks(239);
  EXPECT_EQ(RefreshCount, 0);
  EXPECT_EQ(Main().reloads, 0);
  EXPECT_EQ(U(mw::标签1).Caption(), "定时刷新1  已刷新0    本次已在线：0天0时3分59秒");
  Ticks(1);
  EXPECT_EQ(RefreshCount, 1);
  EXPECT_EQ(Main().reloads, 1);
  EXPECT_EQ(SecondsSinceRefresh, 0);
  // Written before the test: the refreshing tick shows 0 seconds left.
  EXPECT_EQ(U(mw::标签1).Caption(), "定时刷新0  已刷新0    本次已在线：0天0时4分0秒");
  Ticks(1);
  // One tick later: 240 − 1 = 239 left, and the count shown has caught up to 1.
  EXPECT_EQ(U(mw::标签1).Caption(), "定时刷新239  已刷新1    本次已在线：0天0时4分1秒");
}

// After 200 ticks the interval drops to 180 s, so tick 201 shows 180 − 201 = −21; the countdown
// never reaches 0, so no refresh happens.
TEST_F(Refresh, ALoweredIntervalShowsNegativeSecondsAndNeverRefreshesUntilAManualRefresh) {
  StopReconnect();
  Ticks(200);
  RefreshIntervalMinutes = 3;
  Ticks(1);
  EXPECT_EQ(TextBetween(U(mw::标签1).Caption(), "定时刷新", "  "), "-21");
  Ticks(600);
  EXPECT_EQ(RefreshCount, 0);
  // The manual refresh link restarts the count, so the next scheduled refresh follows 180 ticks
  // later.
  input::MouseDown(U(mw::超级链接框_积分2), input::Button::Left);
  EXPECT_EQ(U(mw::超级链接框_积分2).Caption(), "刷新中");
  EXPECT_EQ(Main().reloads, 1);
  EXPECT_EQ(RefreshCount, 1);
  Ticks(180);
  EXPECT_EQ(RefreshCount, 2);
}

// 23:59:59 plus one tick carries seconds into minutes, minutes into hours and hours into one day.
TEST_F(Refresh, OneDayOnlineAfter23Hours59Minutes59Seconds) {
  StopReconnect();
  OnlineHours = 23;
  OnlineMinutes = 59;
  OnlineSeconds = 59;
  Ticks(1);
  EXPECT_EQ(TextBetween(U(mw::标签1).Caption(), "本次已在线：", "秒") + "秒", "1天0时0分0秒");
}

// With nothing answering, tick 7 abandons the load (address "1"), shows the bad-network label and
// activates the main window.
TEST_F(Refresh, ReconnectWithTheForumDownCyclesEveryTenTicks) {
  Ticks(6);
  EXPECT_FALSE(U(mw::标签_网状差).Visible());
  Ticks(1);  // 7: the load is abandoned and the window comes up
  EXPECT_EQ(Main().Address(), "1");
  EXPECT_EQ(U(mw::标签2).Caption(), "");
  EXPECT_TRUE(U(mw::标签_网状差).Visible());
  EXPECT_EQ(view.activated, std::vector<WindowId>{forms::kMainWindow});
  // The cycle counter has restarted, so 7 more ticks bring no change; tick 8 shows 连接失败, and tick
  // 10 navigates to the profile page again and resets ReconnectTicks to 0.
  Ticks(7);  // the counter restarted at 0: tick 7 of the new cycle
  Ticks(1);  // 8
  EXPECT_EQ(U(mw::标签2).Caption(), "连接失败");
  Ticks(2);  // 10
  EXPECT_EQ(U(mw::标签2).Caption(), "正在重连……");
  EXPECT_EQ(Main().Address(), ProfilePage());
  EXPECT_EQ(ReconnectTicks, 0);
}

// A completion for the marker address "1" hides the label, leaves ViewerLoadCount at 0, keeps
// timer 5 running and leaves the refresh link untouched.
TEST_F(Refresh, AMarkerPageCompleteHidesTheLabelButNeitherCountsNorStopsTheTimer) {
  Ticks(7);
  ASSERT_TRUE(U(mw::标签_网状差).Visible());
  Main().Complete("1");
  EXPECT_FALSE(U(mw::标签_网状差).Visible());
  EXPECT_EQ(ViewerLoadCount, 0);
  EXPECT_NE(U(mw::时钟5).Interval(), 0);
  EXPECT_EQ(U(mw::超级链接框_积分2).Caption(), "刷新");
}

// With one viewer load already counted, each seventh tick still resets the address to "1", yet
// sets no caption, shows no label and never activates a window.
TEST_F(Refresh, WithAReadingViewerLoadCountedTheSeventhTickAbandonsQuietly) {
  ViewerLoadCount = 1;
  for (int cycle = 0; cycle < 3; ++cycle) {
    Ticks(7);
    EXPECT_EQ(Main().Address(), "1");
    EXPECT_EQ(U(mw::标签2).Caption(), "");
    EXPECT_FALSE(U(mw::标签_网状差).Visible());
    EXPECT_EQ(ReconnectTicks, 0);
  }
  EXPECT_TRUE(view.activated.empty());
}

// A completion for the profile page stops timer 5 and counts one load; 30 more ticks leave
// ReconnectTicks at 0 and the caption as it was.
TEST_F(Refresh, AFirstRealPageStopsTheReconnectForGood) {
  Main().Complete(ProfilePage());
  EXPECT_EQ(U(mw::时钟5).Interval(), 0);
  EXPECT_EQ(ViewerLoadCount, 1);
  Ticks(30);
  EXPECT_EQ(ReconnectTicks, 0);
  EXPECT_EQ(U(mw::标签2).Caption(), "正在连接中……");
}

// The first counted completion does not sign in; the second reads the page text (name qorvix, UID
// 7), sets SignInDone, brings ViewerLoadCount back to 0 and sets the window title.
TEST_F(Refresh, EverySecondCountedLoadScrapesAndOnlyTheFirstSignsIn) {
  Main().Show("个人资料\r\nqorvix(UID: 7) \r\n邮箱");
  Main().Complete(ProfilePage());
  EXPECT_EQ(U(mw::超级链接框_登录).Caption(), "登录");
  Main().Complete();
  EXPECT_TRUE(SignInDone);
  EXPECT_EQ(ViewerLoadCount, 0);
  EXPECT_EQ(U(mw::超级链接框_登录).Caption(), "已登录");
  EXPECT_EQ(WindowTitle, "Mossbrook论坛 ID:qorvix UID:7");
}

}  // namespace
}  // namespace korvane
