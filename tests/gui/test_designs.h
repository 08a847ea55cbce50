/*
 * Builds two window designs for the GUI tests: a 400 by 300 test window with one unit of each kind
 * the view draws, and a modal window with a timer and a one-level menu. Each UnitRef pairs a
 * window id with a unit number and a unit type. D fills a UnitDesign's ref, name and rect, and On
 * appends one event binding that names a routine, so nested On calls give one unit several events.
 * Each design is built once in a function-local static and returned by reference, so every test
 * registers the same object.
 */
#pragma once
// A small window with one unit of each kind the view draws, and a modal
// window with a timer and a context menu.

#include "platform/runtime/design.h"

namespace korvane::testing {

// The ids the runtime registers these designs under; tests pass them to LoadWindow, Top and
// IsLoaded.
inline constexpr WindowId kTestWindow = 11;
inline constexpr WindowId kModalWindow = 12;

namespace tw {
using enum UnitType;
// The window itself uses kWindowUnit; its units are numbered 1 to 16, each number used once in
// this window.
inline constexpr UnitRef window{kTestWindow, kWindowUnit, Window};
inline constexpr UnitRef 标签1{kTestWindow, 1, Label};
inline constexpr UnitRef 链接1{kTestWindow, 2, HyperLinker};
inline constexpr UnitRef 编辑框_数字{kTestWindow, 3, EditBox};
inline constexpr UnitRef 选择框1{kTestWindow, 4, CheckBox};
inline constexpr UnitRef 组合框1{kTestWindow, 5, ComboBox};
inline constexpr UnitRef 列表1{kTestWindow, 6, ListView};
inline constexpr UnitRef 选择夹1{kTestWindow, 7, PageControl};
inline constexpr UnitRef 时钟1{kTestWindow, 8, Timer};
inline constexpr UnitRef 图片框1{kTestWindow, 9, PicBox};
inline constexpr UnitRef 面板链接{kTestWindow, 10, HyperLinker};
inline constexpr UnitRef 图片框2{kTestWindow, 11, PicBox};
inline constexpr UnitRef 组合框_回复{kTestWindow, 12, ComboBox};
inline constexpr UnitRef 拖放对象1{kTestWindow, 13, DropTarget};
inline constexpr UnitRef 通用对话框1{kTestWindow, 14, CommonDlg};
inline constexpr UnitRef 编辑框_读贴{kTestWindow, 15, EditBox};
inline constexpr UnitRef 隐藏标签{kTestWindow, 16, Label};
}  // namespace tw

namespace mw {
using enum UnitType;
// The modal window's own units are numbered 1 to 4, independent of the test window's numbers.
inline constexpr UnitRef window{kModalWindow, kWindowUnit, Window};
inline constexpr UnitRef 时钟1{kModalWindow, 1, Timer};
inline constexpr UnitRef 右键{kModalWindow, 2, MenuItem};
inline constexpr UnitRef 退出{kModalWindow, 3, MenuItem};
inline constexpr UnitRef 关于{kModalWindow, 4, MenuItem};
}  // namespace mw

// The name is taken by value and moved in; every other field keeps UnitDesign's defaults.
inline UnitDesign D(UnitRef ref, Text name, Rect rect) {
  UnitDesign d;
  d.ref = ref;
  d.name = std::move(name);
  d.rect = rect;
  return d;
}

// Takes the design by value and returns it with one more event, so On(On(D(...), A, "x"), B, "y")
// binds A to x, then B to y.
inline UnitDesign On(UnitDesign d, EventKind kind, std::string_view routine) {
  d.events.push_back({kind, routine});
  return d;
}

// Client area 400 x 300 inside the design frame.
inline const WindowDesign& TestWindowDesign() {
  // The lambda runs on the first call only; later calls return the same design.
  static const WindowDesign design = [] {
    using E = EventKind;
    WindowDesign w;
    w.id = kTestWindow;
    w.name = "TestWindow";
    w.caption = "测试窗口";
    // The rect is the outer size, 406 by 330, which is the 400 by 300 client area plus 6 in width
    // and 30 in height for the frame.
    w.rect = {100, 80, 400 + 6, 300 + 30};
    w.flags = kFixedFrame | kControlBox | kMinimiseButton | kMovable;
    // The tray tests depend on the PositionChanged and TrayIconEvent routines named here;
    // OnDestroying is what the close test counts.
    w.events = {{E::PositionChanged, "HideWhenMinimised"},
                {E::TrayIconEvent, "RestoreFromTray"},
                {E::Destroying, "OnDestroying"}};
    UnitDesign label = D(tw::标签1, "标签1", {10, 10, 200, 20});
    label.caption = "正在连接中……";
    label.font = Font{"微软雅黑", 12, false};
    UnitDesign link = On(On(D(tw::链接1, "链接1", {220, 10, 60, 20}), E::LeftButtonDown, "OnLink"),
                         E::RightButtonDown, "OnLinkRight");
    link.caption = "刷新";
    UnitDesign number = On(D(tw::编辑框_数字, "编辑框_数字", {10, 40, 40, 20}), E::ContentChanged, "OnNumber");
    number.content = "4";
    // Typing is limited to digits and minus and capped at 3 characters; white text on orange is
    // what the grab test looks for.
    number.flags = kDigitsOnly | kCentred;
    number.maxLength = 3;
    number.textColour = kWhite;
    number.backColour = kOrange;
    UnitDesign check = On(D(tw::选择框1, "选择框1", {60, 40, 100, 20}), E::Clicked, "OnCheck");
    check.caption = "自动回贴";
    // The rect height of 60 covers the dropped list as well, and the view draws the closed combo
    // no taller than that.
    UnitDesign combo = On(On(D(tw::组合框1, "组合框1", {170, 40, 150, 60}), E::ItemSelected, "OnCombo"),
                          E::LeftButtonDown, "OnComboPress");
    combo.items = {"一", "二", "三"};
    UnitDesign list = On(On(On(D(tw::列表1, "列表1", {10, 70, 300, 120}), E::DoubleClicked, "OnListDouble"),
                            E::RightButtonDown, "OnListRight"),
                         E::ColumnHeaderClicked, "OnHeader");
    // The third column has width 0, and the view hides it while keeping its cell texts.
    list.columns = {{"nu", 30}, {"标题", 150}, {"链接", 0}};
    UnitDesign tabs = On(D(tw::选择夹1, "选择夹1", {320, 70, 75, 120}), E::TabChanged, "OnTab");
    tabs.items = {"甲", "乙"};
    UnitDesign timer = On(D(tw::时钟1, "时钟1", {}), E::TimerTick, "OnTick");
    UnitDesign panel = D(tw::图片框1, "图片框1", {0, 200, 400, 100});
    UnitDesign panelLink = On(D(tw::面板链接, "面板链接", {5, 5, 60, 20}), E::LeftButtonDown, "OnPanelLink");
    // parent takes the panel's unit number, so this rect and those of the other children below are
    // relative to 图片框1.
    panelLink.parent = tw::图片框1.unit;
    panelLink.caption = "设置";
    UnitDesign picture = On(D(tw::图片框2, "图片框2", {100, 5, 40, 30}), E::LeftButtonDown, "OnPicture");
    picture.parent = tw::图片框1.unit;
    UnitDesign reply = D(tw::组合框_回复, "组合框_回复", {150, 5, 150, 20});
    reply.parent = tw::图片框1.unit;
    // Editable, so typing sets its edit text, and accepting drops lets it be the registered target
    // for 拖放对象1.
    reply.flags = kEditable | kAcceptsDrops;
    reply.items = {"顶", "好贴"};
    UnitDesign drop = On(D(tw::拖放对象1, "拖放对象1", {}), E::FilesDropped, "OnDrop");
    UnitDesign dialog = D(tw::通用对话框1, "通用对话框1", {});
    dialog.filter = "文本文件（*.txt）|";
    UnitDesign reading = On(D(tw::编辑框_读贴, "编辑框_读贴", {150, 30, 200, 60}), E::ContentChanged, "OnReading");
    reading.parent = tw::图片框1.unit;
    reading.flags = kMultiLine | kReadOnly | kVerticalScroll;
    // The rect 320, 260, 70, 30 lies inside the panel; hidden with a black background, it lets the
    // grab test check that no black shows there.
    UnitDesign hidden = D(tw::隐藏标签, "隐藏标签", {320, 200 + 60, 70, 30});
    hidden.caption = "隐藏";
    hidden.visible = false;
    hidden.backColour = kBlack;
    // Units are listed in unit-number order, 1 to 16.
    w.units = {label, link, number, check, combo, list, tabs, timer, panel, panelLink, picture, reply, drop, dialog,
               reading, hidden};
    return w;
  }();
  return design;
}

inline const WindowDesign& ModalWindowDesign() {
  static const WindowDesign design = [] {
    using E = EventKind;
    WindowDesign w;
    w.id = kModalWindow;
    w.name = "ModalWindow";
    w.caption = "登录";
    w.rect = {0, 0, 200 + 6, 100 + 30};
    // kEscCloses lets Esc close this window, which the test window's flags lack; the close test
    // relies on that difference.
    w.flags = kFixedFrame | kEscCloses | kShowInTaskbar | kMovable | kCentreOnLoad;
    UnitDesign timer = On(D(mw::时钟1, "时钟1", {}), E::TimerTick, "OnModalTick");
    // A 20 ms interval keeps the timer ticking while a test waits inside the modal loop.
    timer.interval = 20;
    UnitDesign menu = D(mw::右键, "右键", {});
    menu.caption = "右键";
    // The invisible 右键 item is the menu root; the items at menuLevel 1 below it are what the
    // pop-up offers.
    menu.visible = false;
    UnitDesign exit = On(D(mw::退出, "退出", {}), E::MenuItemClicked, "OnExit");
    exit.caption = "退出";
    exit.menuLevel = 1;
    UnitDesign about = On(D(mw::关于, "关于", {}), E::MenuItemClicked, "OnAbout");
    about.caption = "关于";
    about.menuLevel = 1;
    // Disabled, so the pop-up shows 关于 greyed out and choosing the first item runs only OnExit.
    about.disabled = true;
    w.units = {timer, menu, exit, about};
    return w;
  }();
  return design;
}

}  // namespace korvane::testing
