#pragma once
// The member's settings: the settings file in the documents folder, the
// save-on-change handlers of the settings units, the colour themes and the
// auto-start entry. Every setting is written the moment its unit changes, so
// nothing needs saving at exit.

#include "platform/text/text.h"

namespace korvane {

// File names in the documents folder (DataFolder()).
inline constexpr char kSettingsFileName[] = "qorvixKorvane.ini";
inline constexpr char kReplyFileName[] = "qorvix发表内容.txt";
inline constexpr char kPostRecordFileName[] = "qorvix发表记录.ini";

// The one section of the settings file and its nine keys.
inline constexpr char kSettingsSection[] = "qorvixKorvane";
inline constexpr char kKeyLimitIntervalMinutes[] = "被限制间隔分钟";
inline constexpr char kKeyPostCount[] = "发表次";
inline constexpr char kKeyRestMinutes[] = "体息分";
inline constexpr char kKeyNoRepeat[] = "不重复";
inline constexpr char kKeyRefresh[] = "刷新";
inline constexpr char kKeyRemind[] = "提醒";
inline constexpr char kKeyBackground[] = "底色";
inline constexpr char kKeySound[] = "声音";
inline constexpr char kKeyReplyIndex[] = "次";

// Paths, built anew at every call (the documents folder may change while the
// program runs); bare names when the documents folder is unknown.
Text SettingsFilePath();
Text ReplyFilePath();
Text PostRecordFilePath();

// One key of the settings file: the empty text when the file, the section or
// the key is missing. A write creates the file and the section when needed;
// its failure is the caller's to ignore (the unit keeps its state and the
// next change tries again).
Text ReadSetting(const Text& key);
bool WriteSetting(const Text& key, const Text& value);

// The program's own path as the auto-start entry holds it; empty when the
// system does not tell where the program lives.
Text AutoStartProgramPath();

// The colour themes: the back colour of MainWindow, 标签1, 标签2 and
// 标签_网状差, in that order.
void ApplyDarkTheme();
void ApplyLightTheme();

// Save handlers of the settings units (Clicked of the check boxes,
// ContentChanged of the number boxes).
void SaveRemindSetting();
void SaveAutoStart();
void SaveColourTheme();
void SaveSoundSetting();
void SaveNoRepeatSetting();
void SaveLimitIntervalMinutes();
void SavePostCount();
void SaveRestMinutes();
// Takes the refresh box's text when it begins with a whole number of at least
// one; anything else leaves the interval and the file alone.
void SaveRefreshInterval();

}  // namespace korvane
