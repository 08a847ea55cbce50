#include "assistant/refresh.h"

#include <cmath>

#include "web/forum_pages.h"
#include "assistant/globals.h"
#include "assistant/profile.h"
#include "assistant/sign_in.h"
#include "assistant/window_behaviour.h"
#include "forms/main_window.h"
#include "platform/os/shell.h"
#include "platform/runtime/runtime.h"

namespace korvane {

namespace mw = forms::main_window;

void TickClock() {
  ++SecondsSinceRefresh;
  ++OnlineSeconds;
  TrimWorkingSet();
  if (OnlineSeconds == 60) {
    ++OnlineMinutes;
    OnlineSeconds = 0;
    if (OnlineMinutes == 60) {
      ++OnlineHours;
      OnlineMinutes = 0;
      if (OnlineHours == 24) {
        ++OnlineDays;
        OnlineHours = 0;
      }
    }
  }
  // Floating point, as the label has always shown it: a lowered interval
  // shows a negative count of seconds left.
  const double intervalSeconds = static_cast<double>(RefreshIntervalMinutes) * 60.0;
  const double secondsLeft = intervalSeconds - SecondsSinceRefresh;
  U(mw::标签1).SetCaption("定时刷新" + ToText(secondsLeft) + "  已刷新" + ToText(RefreshCount) +
                          "    本次已在线：" + ToText(OnlineDays) + "天" + ToText(OnlineHours) + "时" +
                          ToText(OnlineMinutes) + "分" + ToText(OnlineSeconds) + "秒");
  // An equality test: once the count has passed a lowered interval, only a
  // manual refresh (or a higher interval) starts the cycle again.
  if (std::fabs(SecondsSinceRefresh - intervalSeconds) <= 1e-7) {
    HtmlViewerCommand(mw::超文本浏览框1, kReload);
    SecondsSinceRefresh = 0;
    ++RefreshCount;
    RefreshProfile();
  }
}

void RefreshNow() {
  U(mw::超级链接框_积分2).SetCaption("刷新中");
  HtmlViewerCommand(mw::超文本浏览框1, kReload);
  TrimWorkingSet();
  SecondsSinceRefresh = 0;
  ++RefreshCount;
}

void OnMainViewerLoaded() {
  const bool notConnected = U(mw::超文本浏览框1).Address() == kNotConnectedAddress;
  if (!notConnected) ++ViewerLoadCount;
  U(mw::标签_网状差).SetVisible(false);
  if (U(mw::时钟5).Interval() != 0 && !notConnected) U(mw::时钟5).SetInterval(0);
  // The reading viewer counts on the same counter, so either viewer's events
  // can complete the other's count.
  if (ViewerLoadCount >= 2) {
    if (!SignInDone) {
      RunDailySignIn();
      SignInDone = true;
    }
    ViewerLoadCount = 0;
    RefreshProfile();
  }
  U(mw::超级链接框_积分2).SetCaption("刷新");
}

void TickReconnect() {
  ++ReconnectTicks;
  if (ReconnectTicks == 7 && !U(mw::标签_网状差).Visible()) {
    // The first load is taking too long: abandon it.
    U(mw::超文本浏览框1).SetAddress(kNotConnectedAddress);
    ReconnectTicks = 0;
    U(mw::标签2).SetCaption("");
    if (ViewerLoadCount == 0) {
      U(mw::标签_网状差).SetVisible(true);
      RaiseMainWindow();
    }
  }
  if (ReconnectTicks == 8) {
    U(mw::标签2).SetCaption("连接失败");
    U(mw::超文本浏览框1).SetAddress(kNotConnectedAddress);
  }
  if (ReconnectTicks == 10) {
    ReconnectTicks = 0;
    U(mw::标签2).SetCaption("正在重连……");
    U(mw::超文本浏览框1).SetAddress(ProfilePage());
  }
}

void BindRefreshRoutines(Runtime& runtime) {
  runtime.BindRoutine("TickClock", [](Event&) { TickClock(); });
  runtime.BindRoutine("RefreshNow", [](Event&) { RefreshNow(); });
  runtime.BindRoutine("OnMainViewerLoaded", [](Event&) { OnMainViewerLoaded(); });
  runtime.BindRoutine("TickReconnect", [](Event&) { TickReconnect(); });
}

}  // namespace korvane
