#include "assistant/settings.h"

#include "assistant/globals.h"
#include "forms/main_window.h"
#include "platform/os/autostart.h"
#include "platform/os/ini_write_behind.h"
#include "platform/os/program_paths.h"
#include "platform/runtime/runtime.h"

namespace korvane {

namespace mw = forms::main_window;

Text SettingsFilePath() { return DataFolder() + kSettingsFileName; }
Text ReplyFilePath() { return DataFolder() + kReplyFileName; }
Text PostRecordFilePath() { return DataFolder() + kPostRecordFileName; }

Text ReadSetting(const Text& key) { return ReadIniEntryBehind(SettingsFilePath(), kSettingsSection, key); }

bool WriteSetting(const Text& key, const Text& value) {
  return WriteIniEntryBehind(SettingsFilePath(), kSettingsSection, key, value);
}

Text AutoStartProgramPath() {
  Text folder = RunDirectory();
  const Text name = ProgramFileName();
  // Without a known path an entry would start nothing, or something else.
  if (folder.empty() || name.empty()) return {};
  // A program in the root folder: its folder already ends with the separator.
  if (folder.back() == '/') folder.pop_back();
  return folder + "/" + name;
}

namespace {

void PaintBackground(Rgb colour) {
  U(mw::window).SetBackColour(colour);
  U(mw::标签1).SetBackColour(colour);
  U(mw::标签2).SetBackColour(colour);
  U(mw::标签_网状差).SetBackColour(colour);
}

// Each number box stores its text exactly as it stands, empty included.
void SaveBoxText(UnitRef box, const char* key) { WriteSetting(key, U(box).Content()); }

}  // namespace

void ApplyDarkTheme() { PaintBackground(kBlack); }
void ApplyLightTheme() { PaintBackground(kPanelGrey); }

void SaveRemindSetting() { WriteSetting(kKeyRemind, U(mw::选择框1).Checked() ? "1" : ""); }

void SaveAutoStart() {
  if (U(mw::选择框2).Checked()) {
    const Text path = AutoStartProgramPath();
    if (!path.empty()) WriteAutoStartValue(path);
  } else {
    DeleteAutoStartValue();
  }
}

void SaveColourTheme() {
  if (U(mw::选择框3).Checked()) {
    ApplyDarkTheme();
    WriteSetting(kKeyBackground, "黑");
  } else {
    ApplyLightTheme();
    WriteSetting(kKeyBackground, "");
  }
}

void SaveSoundSetting() { WriteSetting(kKeySound, U(mw::选择框5).Checked() ? "真" : "假"); }

void SaveNoRepeatSetting() { WriteSetting(kKeyNoRepeat, U(mw::选择框6).Checked() ? "1" : "0"); }

void SaveLimitIntervalMinutes() { SaveBoxText(mw::编辑框_间隔分钟, kKeyLimitIntervalMinutes); }
void SavePostCount() { SaveBoxText(mw::编辑框_发表次, kKeyPostCount); }
void SaveRestMinutes() { SaveBoxText(mw::编辑框_休息分, kKeyRestMinutes); }

void SaveRefreshInterval() {
  // Runs at every keystroke: an emptied box or a lone "0" on the way to a new
  // value must not stop the refresh, so only a usable number is taken.
  if (ToInteger(U(mw::编辑框_刷新间隔).Content()) < 1) return;
  RefreshIntervalMinutes = ToInteger(U(mw::编辑框_刷新间隔).Content());
  WriteSetting(kKeyRefresh, U(mw::编辑框_刷新间隔).Content());
}

}  // namespace korvane
