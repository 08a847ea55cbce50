#include "notices/new_item_alert.h"

#include "assistant/globals.h"
#include "assistant/window_behaviour.h"
#include "forms/main_window.h"
#include "notices/notice_pages.h"
#include "platform/os/shell.h"
#include "platform/runtime/runtime.h"
#include "resources/resources.h"

namespace korvane {

namespace mw = forms::main_window;

namespace {

constexpr int kBlinkPeriodMs = 300;
constexpr int kBlinkTicks = 60;
constexpr char kBlinkMarker[] = "   【新提醒】";
constexpr int kShakeCycles = 4;
constexpr int kShakeStep = 3;
constexpr int kShakeWaitMs = 40;

// The alert runs first, so it compares the count as it was before this
// change; only then do the first two changes of a run fill the snapshots.
void CountChanged(UnitRef box, UnitRef link, Text& snapshot) {
  U(link).SetCaption(U(box).Content());
  AlertOnNewItems();
  if (AlertWarmupCount < 2) {
    snapshot = U(box).Content();
    ++AlertWarmupCount;
  }
}

void MoveMainWindow(int left, int top) {
  Unit& w = U(mw::window);
  w.SetGeometry({left, top, w.Width(), w.Height()});
}

}  // namespace

void OnMessageCountChanged() { CountChanged(mw::编辑框_消息, mw::超级链接框_消息, LastMessageSnapshot); }

void OnNoticeCountChanged() { CountChanged(mw::编辑框_提醒, mw::超级链接框_提醒, LastNoticeSnapshot); }

void AlertOnNewItems() {
  // The bare words: the forum shows no count at all.
  if (RemoveAllSpaces(U(mw::编辑框_提醒).Content()) == "提醒" &&
      RemoveAllSpaces(U(mw::编辑框_消息).Content()) == "消息")
    return;
  if (!U(mw::选择框1).Checked() || AlertWarmupCount < 2) return;
  if (U(mw::编辑框_提醒).Content() == LastNoticeSnapshot && U(mw::编辑框_消息).Content() == LastMessageSnapshot)
    return;

  LastNoticeSnapshot = U(mw::编辑框_提醒).Content();
  LastMessageSnapshot = U(mw::编辑框_消息).Content();
  // A blink under way restarts its period but keeps its count, so it still
  // ends at the 60th tick since it began.
  U(mw::时钟2).SetInterval(kBlinkPeriodMs);
  if (!U(mw::window).Visible()) RaiseMainWindow();
  CurrentRuntime().GetView().PlaySound(NoticeSound());
  ShakeMainWindow();
}

void BlinkTitle() {
  ++TitleBlinkTicks;
  if (TitleBlinkTicks == kBlinkTicks) {
    TitleBlinkTicks = 0;
    U(mw::时钟2).SetInterval(0);
    U(mw::window).SetCaption(WindowTitle);
  }
  U(mw::window).SetCaption(TitleBlinkTicks % 2 == 0 ? WindowTitle : WindowTitle + kBlinkMarker);
}

void ShakeMainWindow() {
  // Read once: a nested alert during a wait shakes around the displaced
  // position and returns there; this one then returns to its own start.
  const int x = U(mw::window).Left();
  const int y = U(mw::window).Top();
  const int moves[4][2] = {{0, -kShakeStep}, {-kShakeStep, 0}, {0, kShakeStep}, {kShakeStep, 0}};
  for (int cycle = 0; cycle < kShakeCycles; ++cycle) {
    for (const auto& move : moves) {
      MoveMainWindow(x + move[0], y + move[1]);
      WaitMilliseconds(CurrentRuntime().Loop(), kShakeWaitMs);
    }
  }
  MoveMainWindow(x, y);
}

void OpenMessagePage() { OpenInDefaultBrowser(MessageNoticePage()); }

}  // namespace korvane
