#include "forms/builder.h"
#include "forms/captcha_window.h"
#include "forms/login_window.h"
#include "forms/notice_window.h"

namespace korvane::forms {

namespace {

using E = EventKind;

WindowDesign BuildLoginWindow() {
  using namespace login_window;
  WindowDesign w;
  w.id = kLoginWindow;
  w.name = "LoginWindow";
  w.caption = "登录   【勾选自动登录】";
  w.rect = {50, 50, 372, 385};
  // No control box: the window closes by a successful check, "退出" or Esc.
  w.flags = kFixedFrame | kEscCloses | kShowInTaskbar | kMovable | kCentreOnLoad;
  w.events = {{E::Created, "OnLoginWindowCreated"}};
  w.units = {
      // Larger than the window and placed at negative coordinates, so that the
      // window shows only the login form's region of the page.
      UnitBuilder(超文本浏览框1, "超文本浏览框1", {-150, -372, 563, 1315})
          .Flags(kTabStop | kNoBorder | kSilent | kAcceptsDrops)
          .On(E::DocumentContextMenu, "OnLoginBrowserContextMenu")
          .On(E::NavigateComplete, "CheckLoginAfterPageLoad"),
      UnitBuilder(时钟1, "时钟1", {}).On(E::TimerTick, "CheckLoginOnTimer"),
      UnitBuilder(LoginPopupMenu, "LoginPopupMenu", {}).Hidden().Caption("右键").MenuLevel(0),
      UnitBuilder(LoginExitItem, "LoginExitItem", {}).Caption("退出").MenuLevel(1)
          .On(E::MenuItemClicked, "CloseLoginWindow"),
  };
  return w;
}

WindowDesign BuildCaptchaWindow() {
  using namespace captcha_window;
  WindowDesign w;
  w.id = kCaptchaWindow;
  w.name = "CaptchaWindow";
  w.caption = "Mossbrook论坛";
  w.rect = {50, 50, 368, 146};
  w.flags = kFixedFrame | kControlBox | kEscCloses | kShowInTaskbar | kMovable | kCentreOnLoad;
  w.events = {{E::Created, "LoadCaptchaImage"}};
  w.units = {
      UnitBuilder(标签1, "标签1", {0, -1, 368, 32})
          .Caption("网站当前访问量较大，请输入验证码后继续访问")
          .TextColour(kWhite)
          .BackColour(kOrange)
          .Flags(kCentred),
      UnitBuilder(编辑框1, "编辑框1", {56, 46, 120, 27}).Flags(kCentred | kTabStop)
          .TextColour(kBlack).BackColour(kWhite),
      UnitBuilder(图片框1, "图片框1", {192, 46, 120, 27}).On(E::LeftButtonDown, "RefreshCaptchaImage"),
      UnitBuilder(按钮1, "按钮1", {120, 83, 112, 26}).Caption("确定").Flags(kTabStop)
          .On(E::Clicked, "OnCaptchaConfirm"),
  };
  return w;
}

WindowDesign BuildNoticeWindow() {
  using namespace notice_window;
  WindowDesign w;
  w.id = kNoticeWindow;
  w.name = "NoticeWindow";
  w.caption = "消息提醒";
  w.rect = {50, 50, 539, 422};
  w.flags = kFixedFrame | kControlBox | kEscCloses | kShowInTaskbar | kMovable | kCentreOnLoad;
  w.events = {{E::Created, "OnNoticeWindowCreated"}};
  w.units = {
      UnitBuilder(高级选择夹1, "高级选择夹1", {6, 5, 520, 383})
          .Items({"贴子", "消息", "系统提醒", "积分记录", "小黑屋", "我的回贴"})
          .FontOf("SimSun", 12)
          .On(E::TabChanged, "SwitchNoticeTab"),
      UnitBuilder(超级列表框1, "超级列表框1", {14, 36, 504, 344})
          .Columns({{"n", 20}, {"内容", 430}, {"链接", 0}, {"数", 30}})
          .TextColour(kOrange)
          .BackColour(kPanelGrey)
          .Flags(kTabStop)
          .On(E::DoubleClicked, "OpenNoticeListLink"),
      UnitBuilder(超文本浏览框1, "超文本浏览框1", {120, 88, 100, 100}).Hidden()
          .On(E::DocumentComplete, "CountNoticePageLoads"),
      UnitBuilder(超级链接框_积分15, "超级链接框_积分15", {428, 9, 32, 14}).Caption("贴子")
          .On(E::LeftButtonDown, "ShowPostNotices"),
      UnitBuilder(超级链接框_积分16, "超级链接框_积分16", {461, 9, 31, 14}).Caption("点评")
          .On(E::LeftButtonDown, "ShowCommentNotices"),
      UnitBuilder(超级链接框_积分17, "超级链接框_积分17", {492, 9, 32, 14}).Caption("提到")
          .On(E::LeftButtonDown, "ShowMentionNotices"),
  };
  return w;
}

}  // namespace

const WindowDesign& login_window::Design() {
  static const WindowDesign design = BuildLoginWindow();
  return design;
}

const WindowDesign& captcha_window::Design() {
  static const WindowDesign design = BuildCaptchaWindow();
  return design;
}

const WindowDesign& notice_window::Design() {
  static const WindowDesign design = BuildNoticeWindow();
  return design;
}

}  // namespace korvane::forms
