#include "assistant/profile.h"

#include "web/forum_pages.h"
#include "assistant/globals.h"
#include "assistant/lists.h"
#include "forms/ids.h"
#include "forms/main_window.h"
#include "platform/net/fetch.h"
#include "platform/runtime/runtime.h"
#include "web/page_text_reader.h"

namespace korvane {

namespace mw = forms::main_window;

namespace {

Text Trimmed(const Text& source, const char* left, const char* right) {
  return TrimSpaces(TextBetween(source, left, right));
}

Text Compact(const Text& source, const char* left, const char* right) {
  return RemoveAllSpaces(TextBetween(source, left, right));
}

bool Contains(const Text& text, const char* sought) { return FindText(text, sought) != -1; }

// The multi-line profile text of 标签2: the head's lines, then one line per
// field, registration and last visit sharing one.
Text ComposeProfileText(const Text& pt, const Text& ip) {
  Text text = Trimmed(pt, "个人资料\r\n", "个人签名");
  text += "\r\n个人签名 " + Trimmed(pt, "个人签名", " 生日");
  text += "\r\n手机" + Trimmed(pt, "手机", " 出生地");
  text += "\r\n" + Trimmed(pt, "活跃概况\r\n", "注册时间");
  text += "\r\n" + Trimmed(pt, "小时", " 最后访问");
  text += "  最后访问" + Trimmed(pt, " 最后访问", " 注册 IP");
  text += "\r\n注册 IP" + Trimmed(pt, " 注册 IP", "上次访问 IP");
  text += "\r\n上次访问 IP" + Trimmed(pt, "上次访问 IP", "上次活动时间");
  text += "\r\n上次活动时间" + Trimmed(pt, " 上次活动时间", "上次发表时间");
  text += "\r\n上次发表时间" + Trimmed(pt, "上次发表时间", "所在时区使用");
  text += "\r\n已用空间" + Trimmed(pt, "已用空间", "\r\n免责声明：");
  text += "\r\n当前IP：" + ip;
  return text;
}

}  // namespace

Text ComposeGroupLine(const Text& page) {
  Text line = " ";
  line += Compact(page, "我的主用户组 -", "</h4></th");
  line += "[";
  line += Compact(page, "积分:", "</a>");
  line += "/";
  line += Compact(page, "用户组还需积分", "</span>");
  line += "]";
  line += Compact(page, "晋级用户组 -", "</li>");
  return line;
}

void RefreshProfile() {
  // The page text is taken once, before any wait: handlers that run
  // inside the waits below may load other pages into the shared document.
  AcquirePageDocument(U(mw::超文本浏览框1).Handle());
  const Text pt = GetPageText();

  // The IP lookup and the user group are asked on every call; their pieces are used only for a profile page.
  const Text ip = TextBetween(FetchPage(IpLookupAddress(), "POST"), "您的IP是：", "</center></body></html>");
  const Text groupLine = ComposeGroupLine(FetchPage(UserGroupPage()));

  Text uid;
  if (Contains(pt, "请先登录后才能继续浏览")) {
    CurrentRuntime().LoadWindow(forms::kLoginWindow, forms::kMainWindow, /*modal=*/true);
  } else if (!pt.empty()) {
    U(mw::标签2).SetCaption(ComposeProfileText(pt, ip));
    const Text name = Trimmed(pt, "个人资料\r\n", "(UID");
    uid = Trimmed(pt, "(UID:", ") \r\n邮箱");

    // The group fragment after "用户组" on its line gives way to the group
    // line, wherever that fragment occurs.
    Text caption = U(mw::标签2).Caption();
    const Text fragment = TextBetween(caption, "用户组", "\r\n");
    if (!fragment.empty()) caption = ReplaceSubText(caption, fragment, groupLine);
    U(mw::标签2).SetCaption(caption);

    WindowTitle = "Mossbrook论坛 ID:" + name + " UID:" + uid;
    U(mw::window).SetCaption(WindowTitle);

    // Each write runs the new-item alert before the next one.
    U(mw::编辑框_消息).SetContent("消息" + Compact(pt, "|消息", "|提醒"));
    U(mw::编辑框_提醒).SetContent("提醒" + Compact(pt, "|提醒", "|退出"));
    U(mw::超级链接框_积分).SetCaption("积分" + Compact(pt, "|积分:", "|用户组"));

    if (U(mw::超级列表框_贴子).RowCount() == 0) {
      FetchGuidePage("my");
      U(mw::超级列表框_贴子).SetColumnTitle(1, "标题 [我的]");
    }
    if (U(mw::超级列表框_看贴).RowCount() == 0) FetchMemberRankList();
  }

  if (Contains(pt, "网站当前访问量较大")) {
    CurrentRuntime().LoadWindow(forms::kCaptchaWindow, forms::kMainWindow, /*modal=*/true);
    U(mw::超文本浏览框1).SetAddress(ProfilePage());
  }

  U(mw::超级链接框_登录).SetCaption(uid.empty() ? "登录" : "已登录");
}

}  // namespace korvane
