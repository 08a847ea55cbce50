#pragma once
// MainWindow: the start-up window and the member's dashboard. Its units keep
// the names of the form data, so a reader can follow a unit from the form to
// its handlers.

#include "forms/ids.h"
#include "platform/runtime/design.h"

namespace korvane::forms::main_window {

using enum UnitType;

inline constexpr UnitRef window{kMainWindow, kWindowUnit, Window};

// Top zone.
inline constexpr UnitRef 标签2{kMainWindow, 1, Label};  // the profile text
inline constexpr UnitRef 标签1{kMainWindow, 2, Label};  // the refresh counters (hidden)
inline constexpr UnitRef 标签_网状差{kMainWindow, 3, Label};  // the no-network notice
inline constexpr UnitRef 超文本浏览框1{kMainWindow, 4, HtmlViewer};  // the main viewer: the profile page
inline constexpr UnitRef 编辑框_消息{kMainWindow, 5, EditBox};  // the private-message count
inline constexpr UnitRef 编辑框_提醒{kMainWindow, 6, EditBox};  // the notice count
inline constexpr UnitRef 高级选择夹1{kMainWindow, 7, PageControl};  // the rank tabs
inline constexpr UnitRef 超级列表框_看贴{kMainWindow, 8, ListView};  // the rank list
inline constexpr UnitRef 超级链接框_积分15{kMainWindow, 9, HyperLinker};  // the week link of the rank list
inline constexpr UnitRef 超级链接框_积分16{kMainWindow, 10, HyperLinker};  // the month link of the rank list
inline constexpr UnitRef 超级链接框_积分17{kMainWindow, 11, HyperLinker};  // the today link of the rank list
inline constexpr UnitRef 超级链接框_积分18{kMainWindow, 12, HyperLinker};  // the all-time link of the rank list
inline constexpr UnitRef 标签_读贴2{kMainWindow, 13, Label};  // "loading" over the rank list
inline constexpr UnitRef 透明标签2{kMainWindow, 14, TransLabel};  // the cover of the rank list while it loads
inline constexpr UnitRef 时钟1{kMainWindow, 15, Timer};  // the one-second clock and scheduled refresh
inline constexpr UnitRef 时钟2{kMainWindow, 16, Timer};  // the title blink
inline constexpr UnitRef 时钟5{kMainWindow, 17, Timer};  // the reconnect timer
inline constexpr UnitRef 图片框1{kMainWindow, 18, PicBox};  // the lower panel that holds every unit below

// Panel, link bar.
inline constexpr UnitRef 超级链接框_消息{kMainWindow, 19, HyperLinker};  // the messages link
inline constexpr UnitRef 超级链接框_提醒{kMainWindow, 20, HyperLinker};  // the notices link
inline constexpr UnitRef 超级链接框_积分{kMainWindow, 21, HyperLinker};  // the points link
inline constexpr UnitRef 标签6{kMainWindow, 22, Label};  // the sign-in label
inline constexpr UnitRef 标签_读贴{kMainWindow, 23, Label};  // "loading" over the link bar at start
inline constexpr UnitRef 超级链接框_积分5{kMainWindow, 24, HyperLinker};  // the "my threads" link: shows the list area
inline constexpr UnitRef 超级链接框_积分14{kMainWindow, 25, HyperLinker};  // the rank link: widens the window
inline constexpr UnitRef 超级链接框_积分4{kMainWindow, 26, HyperLinker};  // the settings link
inline constexpr UnitRef 超级链接框_积分3{kMainWindow, 27, HyperLinker};  // the home-site link
inline constexpr UnitRef 超级链接框_积分1{kMainWindow, 28, HyperLinker};  // the referral link
inline constexpr UnitRef 超级链接框_积分2{kMainWindow, 29, HyperLinker};  // the refresh link
inline constexpr UnitRef 超级链接框_登录{kMainWindow, 30, HyperLinker};  // the login link
inline constexpr UnitRef 超级链接框_积分21{kMainWindow, 31, HyperLinker};  // "▁": the full height

// Panel, settings row.
inline constexpr UnitRef 选择框1{kMainWindow, 32, CheckBox};  // pop up on new messages and notices
inline constexpr UnitRef 选择框2{kMainWindow, 33, CheckBox};  // start with the desktop
inline constexpr UnitRef 选择框3{kMainWindow, 34, CheckBox};  // the dark theme
inline constexpr UnitRef 选择框5{kMainWindow, 35, CheckBox};  // the post sounds
inline constexpr UnitRef 标签3{kMainWindow, 36, Label};  // the refresh interval caption
inline constexpr UnitRef 编辑框_刷新间隔{kMainWindow, 37, EditBox};  // the refresh interval in minutes

// Panel, thread list and pager.
inline constexpr UnitRef 超级列表框_贴子{kMainWindow, 38, ListView};  // the thread list (guide views)
inline constexpr UnitRef 超级链接框_积分20{kMainWindow, 39, HyperLinker};  // ">": the full width
inline constexpr UnitRef 透明标签1{kMainWindow, 40, TransLabel};  // the cover of the thread list while it loads
inline constexpr UnitRef 标签4{kMainWindow, 41, Label};  // the frame of the view links
inline constexpr UnitRef 超级链接框_积分7{kMainWindow, 42, HyperLinker};  // the hot view
inline constexpr UnitRef 超级链接框_积分8{kMainWindow, 43, HyperLinker};  // the digest view
inline constexpr UnitRef 超级链接框_积分10{kMainWindow, 44, HyperLinker};  // the new-replies view
inline constexpr UnitRef 超级链接框_积分9{kMainWindow, 45, HyperLinker};  // the new-threads view
inline constexpr UnitRef 超级链接框_积分11{kMainWindow, 46, HyperLinker};  // the sofa view
inline constexpr UnitRef 超级链接框_积分6{kMainWindow, 47, HyperLinker};  // the my-threads view
inline constexpr UnitRef 标签_读贴5{kMainWindow, 48, Label};  // the row count of the thread list
inline constexpr UnitRef 超级链接框_积分13{kMainWindow, 49, HyperLinker};  // the previous page
inline constexpr UnitRef 标签_读贴1{kMainWindow, 50, Label};  // "loading" over the pager
inline constexpr UnitRef 标签5{kMainWindow, 51, Label};  // the page label; a double-click loads every page
inline constexpr UnitRef 超级链接框_积分12{kMainWindow, 52, HyperLinker};  // the next page

// Panel, reading and reply area.
inline constexpr UnitRef 组合框_贴子列表{kMainWindow, 53, ComboBox};  // the title combo of both lists
inline constexpr UnitRef 编辑框_读贴{kMainWindow, 54, EditBox};  // the text of the thread being read
inline constexpr UnitRef 超文本浏览框_读贴{kMainWindow, 55, HtmlViewer};  // the reading viewer (hidden)
inline constexpr UnitRef 标签_发表读贴{kMainWindow, 56, Label};  // "reading" over the thread text
inline constexpr UnitRef 组合框_发表回复{kMainWindow, 57, ComboBox};  // the canned replies; its edit text is what gets posted
inline constexpr UnitRef 超级链接框_积分22{kMainWindow, 58, HyperLinker};  // imports a reply file
inline constexpr UnitRef 选择框_表情{kMainWindow, 59, CheckBox};  // adds a smiley to posts
inline constexpr UnitRef 超级链接框_积分19{kMainWindow, 60, HyperLinker};  // posts the reply by hand
inline constexpr UnitRef 标签_发表状态{kMainWindow, 61, Label};  // the post status
inline constexpr UnitRef 标签_发表计时{kMainWindow, 62, Label};  // the post cool-down
inline constexpr UnitRef 标签7{kMainWindow, 63, Label};  // the caption around the three number boxes
inline constexpr UnitRef 编辑框_间隔分钟{kMainWindow, 64, EditBox};  // the wait after the hourly limit, minutes
inline constexpr UnitRef 编辑框_发表次{kMainWindow, 65, EditBox};  // posts before a rest
inline constexpr UnitRef 编辑框_休息分{kMainWindow, 66, EditBox};  // the rest, minutes
inline constexpr UnitRef 选择框6{kMainWindow, 67, CheckBox};  // never answer a thread twice
inline constexpr UnitRef 选择框4{kMainWindow, 68, CheckBox};  // the auto-reply switch

// Panel, hidden helpers.
inline constexpr UnitRef 编辑框_发表记录{kMainWindow, 69, EditBox};  // the answered-thread record
inline constexpr UnitRef 编辑框_随机数{kMainWindow, 70, EditBox};  // the rows auto-reply has used
inline constexpr UnitRef 时钟3{kMainWindow, 71, Timer};  // the post cool-down timer
inline constexpr UnitRef 时钟4{kMainWindow, 72, Timer};  // the auto-reply countdown
inline constexpr UnitRef 拖放对象1{kMainWindow, 73, DropTarget};  // reply files dropped on the reply combo
inline constexpr UnitRef 通用对话框1{kMainWindow, 74, CommonDlg};  // the import dialog

// The window's design sizes (outer) and the start size.
inline constexpr int kDesignWidth = 998;
inline constexpr int kDesignHeight = 688;
inline constexpr int kNarrowWidth = 501;
inline constexpr int kShortHeight = 369;
inline constexpr int kSettingsHeight = 396;

const WindowDesign& Design();

}  // namespace korvane::forms::main_window
