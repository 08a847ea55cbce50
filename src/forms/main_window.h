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
inline constexpr UnitRef 标签2{kMainWindow, 1, Label};
inline constexpr UnitRef 标签1{kMainWindow, 2, Label};
inline constexpr UnitRef 标签_网状差{kMainWindow, 3, Label};
inline constexpr UnitRef 超文本浏览框1{kMainWindow, 4, HtmlViewer};
inline constexpr UnitRef 编辑框_消息{kMainWindow, 5, EditBox};
inline constexpr UnitRef 编辑框_提醒{kMainWindow, 6, EditBox};
inline constexpr UnitRef 高级选择夹1{kMainWindow, 7, PageControl};
inline constexpr UnitRef 超级列表框_看贴{kMainWindow, 8, ListView};
inline constexpr UnitRef 超级链接框_积分15{kMainWindow, 9, HyperLinker};
inline constexpr UnitRef 超级链接框_积分16{kMainWindow, 10, HyperLinker};
inline constexpr UnitRef 超级链接框_积分17{kMainWindow, 11, HyperLinker};
inline constexpr UnitRef 超级链接框_积分18{kMainWindow, 12, HyperLinker};
inline constexpr UnitRef 标签_读贴2{kMainWindow, 13, Label};
inline constexpr UnitRef 透明标签2{kMainWindow, 14, TransLabel};
inline constexpr UnitRef 时钟1{kMainWindow, 15, Timer};
inline constexpr UnitRef 时钟2{kMainWindow, 16, Timer};
inline constexpr UnitRef 时钟5{kMainWindow, 17, Timer};
inline constexpr UnitRef 图片框1{kMainWindow, 18, PicBox};

// Panel, link bar.
inline constexpr UnitRef 超级链接框_消息{kMainWindow, 19, HyperLinker};
inline constexpr UnitRef 超级链接框_提醒{kMainWindow, 20, HyperLinker};
inline constexpr UnitRef 超级链接框_积分{kMainWindow, 21, HyperLinker};
inline constexpr UnitRef 标签6{kMainWindow, 22, Label};
inline constexpr UnitRef 标签_读贴{kMainWindow, 23, Label};
inline constexpr UnitRef 超级链接框_积分5{kMainWindow, 24, HyperLinker};
inline constexpr UnitRef 超级链接框_积分14{kMainWindow, 25, HyperLinker};
inline constexpr UnitRef 超级链接框_积分4{kMainWindow, 26, HyperLinker};
inline constexpr UnitRef 超级链接框_积分3{kMainWindow, 27, HyperLinker};
inline constexpr UnitRef 超级链接框_积分1{kMainWindow, 28, HyperLinker};
inline constexpr UnitRef 超级链接框_积分2{kMainWindow, 29, HyperLinker};
inline constexpr UnitRef 超级链接框_登录{kMainWindow, 30, HyperLinker};
inline constexpr UnitRef 超级链接框_积分21{kMainWindow, 31, HyperLinker};

// Panel, settings row.
inline constexpr UnitRef 选择框1{kMainWindow, 32, CheckBox};
inline constexpr UnitRef 选择框2{kMainWindow, 33, CheckBox};
inline constexpr UnitRef 选择框3{kMainWindow, 34, CheckBox};
inline constexpr UnitRef 选择框5{kMainWindow, 35, CheckBox};
inline constexpr UnitRef 标签3{kMainWindow, 36, Label};
inline constexpr UnitRef 编辑框_刷新间隔{kMainWindow, 37, EditBox};

// Panel, thread list and pager.
inline constexpr UnitRef 超级列表框_贴子{kMainWindow, 38, ListView};
inline constexpr UnitRef 超级链接框_积分20{kMainWindow, 39, HyperLinker};
inline constexpr UnitRef 透明标签1{kMainWindow, 40, TransLabel};
inline constexpr UnitRef 标签4{kMainWindow, 41, Label};
inline constexpr UnitRef 超级链接框_积分7{kMainWindow, 42, HyperLinker};
inline constexpr UnitRef 超级链接框_积分8{kMainWindow, 43, HyperLinker};
inline constexpr UnitRef 超级链接框_积分10{kMainWindow, 44, HyperLinker};
inline constexpr UnitRef 超级链接框_积分9{kMainWindow, 45, HyperLinker};
inline constexpr UnitRef 超级链接框_积分11{kMainWindow, 46, HyperLinker};
inline constexpr UnitRef 超级链接框_积分6{kMainWindow, 47, HyperLinker};
inline constexpr UnitRef 标签_读贴5{kMainWindow, 48, Label};
inline constexpr UnitRef 超级链接框_积分13{kMainWindow, 49, HyperLinker};
inline constexpr UnitRef 标签_读贴1{kMainWindow, 50, Label};
inline constexpr UnitRef 标签5{kMainWindow, 51, Label};
inline constexpr UnitRef 超级链接框_积分12{kMainWindow, 52, HyperLinker};

// Panel, reading and reply area.
inline constexpr UnitRef 组合框_贴子列表{kMainWindow, 53, ComboBox};
inline constexpr UnitRef 编辑框_读贴{kMainWindow, 54, EditBox};
inline constexpr UnitRef 超文本浏览框_读贴{kMainWindow, 55, HtmlViewer};
inline constexpr UnitRef 标签_发表读贴{kMainWindow, 56, Label};
inline constexpr UnitRef 组合框_发表回复{kMainWindow, 57, ComboBox};
inline constexpr UnitRef 超级链接框_积分22{kMainWindow, 58, HyperLinker};
inline constexpr UnitRef 选择框_表情{kMainWindow, 59, CheckBox};
inline constexpr UnitRef 超级链接框_积分19{kMainWindow, 60, HyperLinker};
inline constexpr UnitRef 标签_发表状态{kMainWindow, 61, Label};
inline constexpr UnitRef 标签_发表计时{kMainWindow, 62, Label};
inline constexpr UnitRef 标签7{kMainWindow, 63, Label};
inline constexpr UnitRef 编辑框_间隔分钟{kMainWindow, 64, EditBox};
inline constexpr UnitRef 编辑框_发表次{kMainWindow, 65, EditBox};
inline constexpr UnitRef 编辑框_休息分{kMainWindow, 66, EditBox};
inline constexpr UnitRef 选择框6{kMainWindow, 67, CheckBox};
inline constexpr UnitRef 选择框4{kMainWindow, 68, CheckBox};

// Panel, hidden helpers.
inline constexpr UnitRef 编辑框_发表记录{kMainWindow, 69, EditBox};
inline constexpr UnitRef 编辑框_随机数{kMainWindow, 70, EditBox};
inline constexpr UnitRef 时钟3{kMainWindow, 71, Timer};
inline constexpr UnitRef 时钟4{kMainWindow, 72, Timer};
inline constexpr UnitRef 拖放对象1{kMainWindow, 73, DropTarget};
inline constexpr UnitRef 通用对话框1{kMainWindow, 74, CommonDlg};

// The window's design sizes (outer) and the start size.
inline constexpr int kDesignWidth = 998;
inline constexpr int kDesignHeight = 688;
inline constexpr int kNarrowWidth = 501;
inline constexpr int kShortHeight = 369;
inline constexpr int kSettingsHeight = 396;

const WindowDesign& Design();

}  // namespace korvane::forms::main_window
