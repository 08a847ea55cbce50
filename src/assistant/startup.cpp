#include "assistant/startup.h"

#include "assistant/globals.h"
#include "assistant/reply_list.h"
#include "assistant/settings.h"
#include "forms/main_window.h"
#include "platform/os/autostart.h"
#include "platform/os/files.h"
#include "platform/os/text_file.h"
#include "platform/runtime/runtime.h"
#include "resources/resources.h"

namespace korvane {

namespace mw = forms::main_window;

namespace {

// A stored number box text is taken as it stands; a box whose number is then
// 0 or less (empty, letters, a negative) falls back to its default.
void RestoreNumberBox(UnitRef box, const char* fallback) {
  if (ToNumber(U(box).Content()) <= 0) U(box).SetContent(fallback);
}

}  // namespace

void OnMainWindowCreated() {
  Runtime& runtime = CurrentRuntime();
  runtime.SetTrayIcon(forms::kMainWindow, &ProgramIcon(), "Korvane");
  HttpTimeoutSeconds = 7;
  SeedRandomFromTickCount();
  runtime.GetView().RegisterDropTarget(U(mw::拖放对象1), U(mw::组合框_发表回复));

  U(mw::window).SetHeight(mw::kShortHeight);
  U(mw::window).SetWidth(mw::kNarrowWidth);
  U(mw::透明标签1).SetTop(321);
  U(mw::透明标签2).SetTop(304);

  LoadReplyList();
  // A record that cannot be read whole is kept from being replaced by the
  // part that could.
  U(mw::编辑框_发表记录).SetContent(
      TrimSpaces(ReadTextFile(PostRecordFilePath(), TextFileEncoding::kGbk).text));

  // Each write below runs the box's save handler, which writes the text back
  // (on a first run this creates the settings file).
  U(mw::编辑框_间隔分钟).SetContent(ReadSetting(kKeyLimitIntervalMinutes));
  U(mw::编辑框_发表次).SetContent(ReadSetting(kKeyPostCount));
  U(mw::编辑框_休息分).SetContent(ReadSetting(kKeyRestMinutes));
  if (ReadSetting(kKeyNoRepeat) == "0") U(mw::选择框6).SetChecked(false);
  RestoreNumberBox(mw::编辑框_发表次, "10");
  RestoreNumberBox(mw::编辑框_休息分, "8");
  RestoreNumberBox(mw::编辑框_间隔分钟, "60");

  const Text programPath = AutoStartProgramPath();
  if (!programPath.empty() && ReadAutoStartValue() == programPath) U(mw::选择框2).SetChecked(true);

  RefreshIntervalMinutes = ToInteger(U(mw::编辑框_刷新间隔).Content());
  if (!ReadSetting(kKeyRefresh).empty()) U(mw::编辑框_刷新间隔).SetContent(ReadSetting(kKeyRefresh));

  U(mw::选择框1).SetChecked(ReadSetting(kKeyRemind) == "1");
  if (ReadSetting(kKeyBackground) == "黑") {
    ApplyDarkTheme();
    U(mw::选择框3).SetChecked(true);
  }
  if (ReadSetting(kKeySound) == "假") U(mw::选择框5).SetChecked(false);

  CurrentRankPeriod = "thisweek";
  GuidePageNumber = 1;
}

void BindStartupRoutines(Runtime& runtime) {
  runtime.BindRoutine("OnMainWindowCreated", OnMainWindowCreated);
  runtime.BindRoutine("SaveRemindSetting", SaveRemindSetting);
  runtime.BindRoutine("SaveAutoStart", SaveAutoStart);
  runtime.BindRoutine("SaveColourTheme", SaveColourTheme);
  runtime.BindRoutine("SaveSoundSetting", SaveSoundSetting);
  runtime.BindRoutine("SaveNoRepeatSetting", SaveNoRepeatSetting);
  runtime.BindRoutine("SaveLimitIntervalMinutes", SaveLimitIntervalMinutes);
  runtime.BindRoutine("SavePostCount", SavePostCount);
  runtime.BindRoutine("SaveRestMinutes", SaveRestMinutes);
  runtime.BindRoutine("SaveRefreshInterval", SaveRefreshInterval);
  runtime.BindRoutine("ImportRepliesFromDialog", ImportRepliesFromDialog);
  runtime.BindRoutine("OnFilesDropped", [](Event& e) { OnFilesDropped(e.text); });
}

}  // namespace korvane
