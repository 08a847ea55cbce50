/*
 * Runs the auto-reply engine from the tick box 选择框4 and the one-second clock 时钟4. Ticking the box
 * starts a run: the tallies are reset, the starting reply index is chosen, a 50 to 80 second wait
 * is drawn and the first step runs at once. Unticking stops the clock and writes the tallies into
 * the box's caption. Each tick of 时钟4 advances AutoReplyCountdownTicks and refreshes the status
 * label; when the count reaches AutoReplyWaitSeconds, a new wait is drawn and the next step runs.
 * All run state lives in the globals shared with the step code.
 */
#include "assistant/auto_reply.h"

#include <cmath>

#include "assistant/globals.h"
#include "assistant/settings.h"
#include "forms/main_window.h"
#include "platform/runtime/runtime.h"

namespace korvane {

namespace mw = forms::main_window;

namespace {

void StartRun() {
  Unit& list = U(mw::超级列表框_贴子);
  // The list shows the member's own threads (as after start): nothing to answer.
  if (list.Columns().size() > 1 && FindText(list.Columns()[1].title, "我的") != -1) {
    U(mw::选择框4).SetChecked(false);
    return;
  }
  ReplyIndex = ToInteger(ReadSetting(kKeyReplyIndex));
  // A stored index of 0 counts as none set, so a random item of the reply combo is drawn instead.
  if (ReplyIndex == 0) ReplyIndex = RandomInRange(0, U(mw::组合框_发表回复).ItemCount() - 1);
  AutoReplyFailures = 0;
  AutoReplySuccesses = 0;
  AutoReplyCountdownTicks = 0;
  U(mw::标签_发表读贴).SetVisible(true);
  U(mw::编辑框_读贴).SetContent("");
  AutoReplyRunning = true;
  // The wait is drawn before the first step, so the countdown that step starts on 时钟4 already has
  // its length.
  AutoReplyWaitSeconds = RandomInRange(50, 80);
  U(mw::标签_发表读贴).SetCaption("正在自动回贴（0）");
  RunFirstAutoReplyStep();
}

void StopRun() {
  U(mw::时钟4).SetInterval(0);
  AutoReplyRunning = false;
  U(mw::选择框4).SetCaption("自动回贴,成功" + ToText(AutoReplySuccesses) + " 失败" + ToText(AutoReplyFailures));
  U(mw::标签_发表读贴).SetVisible(false);
  U(mw::标签_发表读贴).SetCaption("正在读贴中……");
}

}  // namespace

void ToggleAutoReply() {
  if (U(mw::选择框4).Checked()) {
    StartRun();
  } else {
    StopRun();
  }
}

int CountdownMinutes(int secondsLeft) {
  const float minutes = static_cast<float>(secondsLeft) / 60.0f;
  const int whole = static_cast<int>(minutes);
  // The minutes are rounded up unless the quotient is whole. For example, 90 seconds gives 1.5,
  // whole part 1, so 2; 120 gives exactly 2.0, so 2; 0 gives 0.
  return std::fabs(minutes - static_cast<float>(whole)) <= 1e-7f ? whole : whole + 1;
}

void TickAutoReply() {
  ++AutoReplyCountdownTicks;
  U(mw::标签_发表读贴).SetVisible(true);
  // Clearing the box refreshes the post status for the last thread.
  U(mw::编辑框_读贴).SetContent("");
  // The count is read after the increment, so the first tick of a 60 second wait shows 59.
  const int secondsLeft = AutoReplyWaitSeconds - AutoReplyCountdownTicks;
  U(mw::标签_发表读贴).SetCaption("正在自动回贴" + ToText(secondsLeft) + "秒(" + ToText(CountdownMinutes(secondsLeft)) +
                                 "分)  成功" + ToText(AutoReplySuccesses) + "  失败" + ToText(AutoReplyFailures));
  if (AutoReplyCountdownTicks >= AutoReplyWaitSeconds) {
    // The count is reset and a new wait is drawn before the step runs, so a step that restarts 时钟4
    // begins a fresh countdown.
    AutoReplyCountdownTicks = 0;
    AutoReplyWaitSeconds = RandomInRange(50, 80);
    RunAutoReplyStep();
  }
}

void BindAutoReplyRoutines(Runtime& runtime) {
  runtime.BindRoutine("ToggleAutoReply", ToggleAutoReply);
  runtime.BindRoutine("TickAutoReply", TickAutoReply);
}

}  // namespace korvane
