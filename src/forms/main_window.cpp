#include "forms/main_window.h"

#include "forms/builder.h"
#include "resources/resources.h"
#include "web/forum_pages.h"

namespace korvane::forms::main_window {

namespace {

using E = EventKind;
const Text kYaHei = "微软雅黑";
const Text kSimSun = "SimSun";

// White digits on orange, centred, at most three typed characters.
UnitBuilder NumberBox(UnitRef ref, Text name, Rect rect, Text content, std::string_view saver) {
  return std::move(UnitBuilder(ref, std::move(name), rect)
                       .In(图片框1)
                       .Content(std::move(content))
                       .Flags(kDigitsOnly | kCentred)
                       .MaxLength(3)
                       .TextColour(kWhite)
                       .BackColour(kOrange)
                       .On(E::ContentChanged, saver));
}

UnitBuilder PanelLink(UnitRef ref, Text name, Rect rect, Text caption, std::string_view routine) {
  return std::move(UnitBuilder(ref, std::move(name), rect)
                       .In(图片框1)
                       .Caption(std::move(caption))
                       .On(E::LeftButtonDown, routine));
}

std::vector<Text> DesignReplies() { return SplitText(DefaultReplyList(), "\r\n"); }

WindowDesign Build() {
  WindowDesign w;
  w.id = kMainWindow;
  w.name = "MainWindow";
  w.caption = "Mossbrook论坛";
  w.rect = {0, 0, kDesignWidth, kDesignHeight};
  w.backColour = kPanelGrey;
  w.flags = kFixedFrame | kControlBox | kMinimiseButton | kMovable | kCentreOnLoad;
  w.events = {{E::Created, "OnMainWindowCreated"},
              {E::PositionChanged, "HideWhenMinimised"},
              {E::Destroying, "ShutDownOnDestroy"},
              {E::TrayIconEvent, "RestoreFromTray"}};

  const std::vector<ColumnDesign> rankColumns = {{"nu", 20},   {"标题", 200}, {"版块", 80}, {"作者", 50},
                                                 {"时间", 50}, {"回复", 50},  {"链接", 0}};
  const std::vector<ColumnDesign> threadColumns = {{"nu", 20},   {"标题", 120}, {"版块", 80}, {"回复", 50},
                                                   {"查看", 50}, {"时间", 130}, {"链接", 0}};

  w.units = {
      // Top zone, placed on the window.
      UnitBuilder(标签2, "标签2", {9, 10, 487, 296}).Caption("正在连接中……").FontOf(kYaHei, 12),
      UnitBuilder(标签1, "标签1", {9, 10, 447, 24}).Hidden().Caption("定时刷新0").FontOf(kYaHei, 12),
      UnitBuilder(标签_网状差, "标签_网状差", {32, 125, 440, 64})
          .Hidden()
          .Caption("无网络或论坛暂时无法连接 开始每10秒重连")
          .FontOf(kYaHei, 19, true),
      UnitBuilder(超文本浏览框1, "超文本浏览框1", {24, 104, 424, 168})
          .Hidden()
          .Address(ProfilePage)
          .On(E::DocumentComplete, "OnMainViewerLoaded"),
      UnitBuilder(编辑框_消息, "编辑框_消息", {8, 288, 64, 20}).Hidden().On(E::ContentChanged, "OnMessageCountChanged"),
      UnitBuilder(编辑框_提醒, "编辑框_提醒", {77, 288, 64, 20}).Hidden().On(E::ContentChanged, "OnNoticeCountChanged"),
      UnitBuilder(高级选择夹1, "高级选择夹1", {502, -1, 492, 336})
          .Items({"回复", "查看", "分享", "收藏", "热度", "24小时发贴"})
          .FontOf(kSimSun, 12)
          .On(E::TabChanged, "OnRankTabChanged"),
      UnitBuilder(超级列表框_看贴, "超级列表框_看贴", {510, 8, 475, 295})
          .Columns(rankColumns)
          .On(E::DoubleClicked, "OpenRankListLink")
          .On(E::RightButtonDown, "OnRankListRightClick")
          .On(E::ColumnHeaderClicked, "SortRankListByColumn"),
      UnitBuilder(超级链接框_积分15, "超级链接框_积分15", {850, 319, 32, 14}).Caption("本周").On(E::LeftButtonDown, "ShowWeekRankList"),
      UnitBuilder(超级链接框_积分16, "超级链接框_积分16", {883, 319, 31, 14}).Caption("本月").On(E::LeftButtonDown, "ShowMonthRankList"),
      UnitBuilder(超级链接框_积分17, "超级链接框_积分17", {914, 319, 32, 14}).Caption("今日").On(E::LeftButtonDown, "ShowTodayRankList"),
      UnitBuilder(超级链接框_积分18, "超级链接框_积分18", {947, 319, 39, 14}).Caption("全部").On(E::LeftButtonDown, "ShowAllRankList"),
      UnitBuilder(标签_读贴2, "标签_读贴2", {513, 279, 471, 23}).Hidden().Caption("读贴中…").Flags(kLaidOver),
      UnitBuilder(透明标签2, "透明标签2", {504, 248, 496, 32}).Hidden(),
      UnitBuilder(时钟1, "时钟1", {}).Interval(1000).On(E::TimerTick, "TickClock"),
      UnitBuilder(时钟2, "时钟2", {}).On(E::TimerTick, "BlinkTitle"),
      UnitBuilder(时钟5, "时钟5", {}).Interval(1000).On(E::TimerTick, "TickReconnect"),
      UnitBuilder(图片框1, "图片框1", {0, 312, 992, 352}).BackColour(kPanelGrey),

      // Panel, link bar.
      PanelLink(超级链接框_消息, "超级链接框_消息", {3, 3, 45, 24}, "消息", "OpenNoticeWindowFromMessageLink")
          .On(E::RightButtonDown, "OpenMessagePage"),
      PanelLink(超级链接框_提醒, "超级链接框_提醒", {51, 3, 53, 24}, "提醒", "OpenNoticeWindow")
          .On(E::RightButtonDown, "OpenSystemNoticePage"),
      UnitBuilder(超级链接框_积分, "超级链接框_积分", {108, 3, 64, 24})
          .In(图片框1)
          .Caption("积分")
          .Address(CreditShowLink),
      PanelLink(标签6, "标签6", {165, 3, 48, 24}, "签到", "SignInFromLabel").Flags(kHandCursor),
      UnitBuilder(标签_读贴, "标签_读贴", {212, 3, 78, 24}).In(图片框1).Caption("读贴中…").Flags(kLaidOver),
      PanelLink(超级链接框_积分5, "超级链接框_积分5", {214, 3, 47, 24}, "我的贴子", "ToggleListArea"),
      PanelLink(超级链接框_积分14, "超级链接框_积分14", {264, 3, 27, 24}, "排行", "ToggleMainWindowWidth"),
      PanelLink(超级链接框_积分4, "超级链接框_积分4", {292, 3, 35, 24}, "设置", "ToggleSettingsArea"),
      UnitBuilder(超级链接框_积分3, "超级链接框_积分3", {324, 3, 35, 24})
          .In(图片框1)
          .Caption("主页")
          .Address(HomeSiteLink),
      UnitBuilder(超级链接框_积分1, "超级链接框_积分1", {354, 3, 58, 24})
          .In(图片框1)
          .Caption("Quellfang")
          .Address(ReferralHomeLink),
      PanelLink(超级链接框_积分2, "超级链接框_积分2", {413, 3, 40, 24}, "刷新", "RefreshNow"),
      PanelLink(超级链接框_登录, "超级链接框_登录", {454, 3, 40, 24}, "登录", "OpenLoginWindow"),
      PanelLink(超级链接框_积分21, "超级链接框_积分21", {746, 11, 15, 24}, "▁", "ExpandWindowHeight"),

      // Panel, settings row.
      UnitBuilder(选择框1, "选择框1", {10, 28, 119, 24}).In(图片框1).Caption("新消息/提醒 弹出").Checked()
          .On(E::Clicked, "SaveRemindSetting"),
      UnitBuilder(选择框2, "选择框2", {131, 28, 71, 24}).In(图片框1).Caption("开机启动").On(E::Clicked, "SaveAutoStart"),
      UnitBuilder(选择框3, "选择框3", {204, 28, 71, 24}).In(图片框1).Caption("黑色背景").On(E::Clicked, "SaveColourTheme"),
      UnitBuilder(选择框5, "选择框5", {277, 28, 93, 24}).In(图片框1).Caption("发表声音提示").Checked()
          .On(E::Clicked, "SaveSoundSetting"),
      UnitBuilder(标签3, "标签3", {365, 28, 80, 24}).In(图片框1).Caption("刷新间隔(分)"),
      NumberBox(编辑框_刷新间隔, "编辑框_刷新间隔", {450, 30, 37, 20}, "4", "SaveRefreshInterval"),

      // Panel, thread list and pager.
      UnitBuilder(超级列表框_贴子, "超级列表框_贴子", {9, 59, 478, 261})
          .In(图片框1)
          .Columns(threadColumns)
          .On(E::DoubleClicked, "OpenThreadListLink")
          .On(E::RightButtonDown, "OnThreadListRightClick")
          .On(E::ColumnHeaderClicked, "SortThreadListByColumn"),
      PanelLink(超级链接框_积分20, "超级链接框_积分20", {489, 184, 7, 24}, ">", "ExpandWindowWidth"),
      UnitBuilder(透明标签1, "透明标签1", {0, 297, 496, 26}).In(图片框1).Hidden(),
      PanelLink(标签4, "标签4", {10, 322, 245, 24}, "最新<" + MakeSpaces(33) + ">", "ExpandMainWindow")
          .Flags(kHandCursor),
      PanelLink(超级链接框_积分7, "超级链接框_积分7", {42, 322, 32, 24}, "热门", "ShowHotThreads"),
      PanelLink(超级链接框_积分8, "超级链接框_积分8", {75, 322, 31, 24}, "精华", "ShowDigestThreads"),
      PanelLink(超级链接框_积分10, "超级链接框_积分10", {106, 322, 32, 24}, "回复", "ShowReplyThreads"),
      PanelLink(超级链接框_积分9, "超级链接框_积分9", {139, 322, 39, 24}, "发表", "ShowNewThreads"),
      PanelLink(超级链接框_积分11, "超级链接框_积分11", {178, 322, 24, 24}, "沙发", "ShowSofaThreads"),
      PanelLink(超级链接框_积分6, "超级链接框_积分6", {209, 322, 26, 24}, "我的", "ShowMyThreads"),
      UnitBuilder(标签_读贴5, "标签_读贴5", {253, 322, 59, 24}).In(图片框1).Caption("共0条"),
      PanelLink(超级链接框_积分13, "超级链接框_积分13", {317, 322, 43, 24}, "上一页", "ShowPreviousThreadPage"),
      UnitBuilder(标签_读贴1, "标签_读贴1", {359, 322, 83, 24}).In(图片框1).Hidden().Caption("读贴中…").Flags(kLaidOver),
      UnitBuilder(标签5, "标签5", {363, 322, 76, 24}).In(图片框1).Caption("共1页,第1页")
          .On(E::DoubleClicked, "LoadAllThreadPages"),
      PanelLink(超级链接框_积分12, "超级链接框_积分12", {443, 322, 42, 24}, "下一页", "ShowNextThreadPage"),

      // Panel, reading and reply area.
      UnitBuilder(组合框_贴子列表, "组合框_贴子列表", {503, 33, 482, 51})
          .In(图片框1)
          .On(E::ItemSelected, "SelectThreadFromCombo")
          .On(E::LeftButtonDown, "ClearComboSelectFlag"),
      UnitBuilder(编辑框_读贴, "编辑框_读贴", {503, 56, 482, 242})
          .In(图片框1)
          .Flags(kReadOnly | kMultiLine | kVerticalScroll)
          .TextColour(kOrange)
          .BackColour(kPanelGrey)
          .On(E::ContentChanged, "RefreshPostStatus"),
      UnitBuilder(超文本浏览框_读贴, "超文本浏览框_读贴", {856, 80, 100, 200})
          .In(图片框1)
          .Hidden()
          .On(E::DocumentComplete, "CountThreadPageLoads"),
      UnitBuilder(标签_发表读贴, "标签_发表读贴", {506, 163, 458, 46})
          .In(图片框1)
          .Hidden()
          .Caption("正在读贴中……")
          .FontOf(kYaHei, 19, true)
          .Flags(kLaidOver),
      UnitBuilder(组合框_发表回复, "组合框_发表回复", {503, 301, 153, 20})
          .In(图片框1)
          .Flags(kEditable | kAcceptsDrops)
          .Items(DesignReplies()),
      PanelLink(超级链接框_积分22, "超级链接框_积分22", {657, 303, 26, 17}, "导入", "ImportRepliesFromDialog"),
      UnitBuilder(选择框_表情, "选择框_表情", {685, 303, 45, 17}).In(图片框1).Caption("表情").Checked(),
      PanelLink(超级链接框_积分19, "超级链接框_积分19", {732, 303, 59, 17}, "发表回复", "PostReplyManually"),
      UnitBuilder(标签_发表状态, "标签_发表状态", {793, 303, 88, 17}).In(图片框1).Caption("状态:"),
      UnitBuilder(标签_发表计时, "标签_发表计时", {885, 303, 96, 17}).In(图片框1).Caption("现在可以发贴"),
      UnitBuilder(标签7, "标签7", {504, 325, 216, 17}).In(图片框1).Caption("限制     分 成功     次 体息     分"),
      NumberBox(编辑框_间隔分钟, "编辑框_间隔分钟", {532, 324, 23, 20}, "60", "SaveLimitIntervalMinutes"),
      NumberBox(编辑框_发表次, "编辑框_发表次", {605, 324, 23, 20}, "10", "SavePostCount"),
      NumberBox(编辑框_休息分, "编辑框_休息分", {676, 324, 23, 20}, "8", "SaveRestMinutes"),
      UnitBuilder(选择框6, "选择框6", {720, 325, 56, 17}).In(图片框1).Caption("不重复").Checked()
          .On(E::Clicked, "SaveNoRepeatSetting"),
      UnitBuilder(选择框4, "选择框4", {779, 325, 203, 17}).In(图片框1).Caption("自动回贴").On(E::Clicked, "ToggleAutoReply"),

      // Panel, hidden helpers (never shown).
      UnitBuilder(编辑框_发表记录, "编辑框_发表记录", {520, 73, 72, 209}).In(图片框1).Hidden().Flags(kMultiLine),
      UnitBuilder(编辑框_随机数, "编辑框_随机数", {600, 72, 64, 208}).In(图片框1).Hidden().Flags(kMultiLine),
      UnitBuilder(时钟3, "时钟3", {}).On(E::TimerTick, "TickPostCooldown"),
      UnitBuilder(时钟4, "时钟4", {}).On(E::TimerTick, "TickAutoReply"),
      UnitBuilder(拖放对象1, "拖放对象1", {}).On(E::FilesDropped, "OnFilesDropped"),
      UnitBuilder(通用对话框1, "通用对话框1", {}).Filter("文本文件（*.txt）|"),
  };
  return w;
}

}  // namespace

const WindowDesign& Design() {
  static const WindowDesign design = Build();
  return design;
}

}  // namespace korvane::forms::main_window
