// The member's own pages: profile, user group, home page with the sign-in
// badge, the sign-in task, the login form and its welcome, the IP lookup.

#include <httplib.h>

#include "pages.h"

namespace korvane::testing {

// The frames from Frames come right after the head, and their number comes from
// state.profileFrames.
Page ProfilePage(const PageContext& c) {
  if (!c.loggedIn) return LoginNeededPage(c);
  const MemberProfile& m = c.state.member;
  // The program reads this page as rendered text. The profile fields are <li>
  // floated by the stylesheet, so they flow inline: whitespace between two of
  // them becomes one blank (" 最后访问"), none where the source has none
  // ("...10:20上次发表时间"). The blank before </h2> ends the line that the
  // program cuts at ") \r\n邮箱".
  std::string html = PageHead(c, m.name + "的个人资料") + Frames(c, c.state.profileFrames);
  // m.uid is joined as a string here, not passed through Num, so the profile holds the uid as
  // text.
  html += "<div id=\"pt\" class=\"bm cl\"><div class=\"z\"><a href=\"" + c.base +
          "/\" class=\"nvhm\">Mossbrook论坛</a> <em>&rsaquo;</em> <a href=\"" + c.base +
          "/space-uid-" + m.uid + ".html\">" + m.name + "</a></div></div>\n";
  html += "<div id=\"ct\" class=\"ct2 wp cl\"><div class=\"mn\"><div class=\"bm bw0\">\n"
          "<div class=\"bm_c u_profile\">\n"
          "<h1 class=\"xs2\">个人资料</h1>\n"
          "<h2 class=\"mt\">" + m.name + "<span class=\"xw0\">(UID: " + m.uid + ")</span>\n</h2>\n"
          "<ul class=\"pf_l cl pbm mbm\">\n"
          "<li><em>邮箱状态</em>已验证</li>\n"
          "<li><em>视频认证</em>未认证</li>\n"
          "</ul>\n"
          "<ul class=\"pf_l cl\">\n"
          "<li><em class=\"xg2\">个人签名</em>" + m.signature + "</li>\n"
          "<li><em>生日</em>" + m.birthday + "</li>\n"
          "<li><em>手机</em>" + m.phone + "</li>\n"
          "<li><em>出生地</em>" + m.birthplace + "</li>\n"
          "</ul>\n"
          "<h2 class=\"mbn\">活跃概况</h2>\n"
          "<ul>\n"
          "<li><em class=\"xg1\">用户组&nbsp;&nbsp;</em><span style=\"color: #000000\"><a href=\"" +
          c.base + "/home.php?mod=spacecp&amp;ac=usergroup&amp;gid=10\" target=\"_blank\">" + m.group +
          "</a></span> </li>\n"
          "</ul>\n"
          "<ul id=\"pbbs\" class=\"pf_l\">\n"
          "<li><em>在线时间</em>" + Num(m.onlineHours) + " 小时</li>\n"
          "<li><em>注册时间</em>" + m.registered + "</li>\n"
          "<li><em>最后访问</em>" + m.lastVisit + "</li>\n"
          "<li><em>注册 IP</em>" + m.registrationIp + "</li>\n"
          "<li><em>上次访问 IP</em>" + m.lastVisitIp + "</li>\n"
          "<li><em>上次活动时间</em>" + m.lastActivity + "</li>"
          "<li><em>上次发表时间</em>" + m.lastPost + "</li>\n"
          "<li><em>所在时区</em>使用系统默认</li>\n"
          "</ul>\n"
          "<h2 class=\"mbn\">统计信息</h2>\n"
          "<ul class=\"pf_l cl\">\n"
          "<li><em>已用空间</em> " + m.usedSpace + " </li>\n"
          "</ul>\n"
          "</div>\n</div></div></div>\n";
  return HtmlPage(html + PageFoot(c));
}

// Logged-out visitors get LoginNeededPage. Otherwise the page shows the next group and the points
// still needed, while the current points appear only in the top bar.
Page UserGroupPage(const PageContext& c) {
  if (!c.loggedIn) return LoginNeededPage(c);
  const MemberProfile& m = c.state.member;
  // Fetched as source: points come from the top bar's "积分: N</a>".
  return HtmlPage(
      PageHead(c, "用户组") +
      "<div id=\"ct\" class=\"ct2_a wp cl\"><div class=\"mn\"><div class=\"bm bw0\">\n"
      "<ul class=\"tb cl\"><li class=\"a\"><a href=\"" + c.base +
      "/home.php?mod=spacecp&amp;ac=usergroup\">我的用户组</a></li>"
      "<li><a href=\"" + c.base + "/home.php?mod=spacecp&amp;ac=usergroup&amp;do=list\">用户组列表</a></li></ul>\n"
      "<table cellpadding=\"0\" cellspacing=\"0\" class=\"tdat\">\n"
      "<tr><th class=\"alt\"><h4>我的主用户组 - " + m.group + "</h4></th>"
      "<td class=\"alt\">阅读权限 10</td></tr>\n</table>\n"
      "<p class=\"tbmu\"><span class=\"xg1\">您升级到下一用户组还需积分 " + Num(m.pointsNeeded) +
      "</span></p>\n"
      "<ul class=\"mtm\"><li>晋级用户组 - " + m.nextGroup + "</li></ul>\n"
      "</div></div></div>\n" + PageFoot(c));
}

Page HomePage(const PageContext& c) {
  std::string badge;
  // The "已签到" badge needs both login and signedInToday. A logged-out visitor always gets the
  // sign-in link, even when the state says signed in.
  if (c.loggedIn && c.state.signedInToday) {
    badge = "<img src=\"" + c.base + "/static/image/common/wb.png\" alt=\"已签到\" />";
  } else {
    badge = "<a href=\"" + c.base + "/home.php?mod=task&amp;do=apply&amp;id=2\"><img src=\"" +
            c.base + "/static/image/common/qd.png\" alt=\"签到\" /></a>";
  }
  return HtmlPage(PageHead(c, "论坛") +
                  "<div id=\"ct\" class=\"wp cl\">\n<div id=\"qiandao\" class=\"y\">" + badge +
                  "</div>\n<div class=\"fl bm\"><h2>社区公告</h2><p>欢迎来到Mossbrook论坛。</p></div>\n"
                  "</div>\n" + PageFoot(c));
}

// Fills the body directly instead of using HtmlPage, so it gets no CR LF conversion and no forum
// frame, but keeps the default GBK content type and status 200.
Page IpLookupPage(const PageContext& c) {
  // An outside service in real life: plain, no forum frame, the address right
  // before "</center></body></html>".
  Page page;
  page.body = "<html><head><title>IP</title></head><body><center>您的IP是：" + c.state.ipAddress +
              "</center></body></html>";
  return page;
}

Page LoginFormPage(const PageContext& c, const std::string& notice) {
  // An empty notice adds no error box. Any other notice shows in an "alert_error" box above the
  // form.
  const std::string note = notice.empty() ? "" : "<div class=\"alert_error\"><p>" + notice + "</p></div>\n";
  return HtmlPage(
      PageHead(c, "登录") +
      "<div id=\"ct\" class=\"ptm wp w cl\"><div class=\"mn\" id=\"main_message\">\n"
      "<div class=\"bm\"><div class=\"bm_h bbs\"><h3 class=\"xs2\">用户登录</h3></div>\n" + note +
      "<div class=\"bm_c\">\n"
      // The form stands where the program's login window looks: 150 pixels from
      // the page's left and 372 from its top, as on the real forum.
      "<form method=\"post\" autocomplete=\"off\" name=\"login\" id=\"loginform\" "
      "style=\"position:absolute;left:170px;top:392px;width:320px;\" action=\"" + c.base +
      "/member.php?mod=logging&amp;action=login&amp;loginsubmit=yes&amp;loginhash=Lk3Qz\">\n"
      "<input type=\"hidden\" name=\"formhash\" value=\"" + c.state.member.formhash + "\" />\n"
      "<input type=\"hidden\" name=\"referer\" value=\"" + c.base + "/\" />\n"
      "<table cellspacing=\"0\" cellpadding=\"0\">\n"
      "<tr><th><label for=\"username\">用户名:</label></th><td><input type=\"text\" name=\"username\" "
      "id=\"username\" size=\"30\" class=\"px\" /></td></tr>\n"
      "<tr><th><label for=\"password\">密码:</label></th><td><input type=\"password\" name=\"password\" "
      "id=\"password\" size=\"30\" class=\"px\" /></td></tr>\n"
      "<tr><th></th><td><label for=\"cookietime\"><input type=\"checkbox\" class=\"pc\" name=\"cookietime\" "
      "id=\"cookietime\" value=\"2592000\" />自动登录</label></td></tr>\n"
      "<tr><th></th><td><button type=\"submit\" name=\"loginsubmit\" value=\"true\" class=\"pn pnc\">"
      "<strong>登录</strong></button></td></tr>\n"
      "</table>\n</form>\n</div></div>\n</div></div>\n" + PageFoot(c));
}

Page LoginWelcomePage(const PageContext& c) {
  const MemberProfile& m = c.state.member;
  // Greets with the group and then the name, separated by one blank.
  return HtmlPage(PageHead(c, "提示信息") +
                  "<div id=\"ct\" class=\"wp cl w\"><div class=\"nfl\"><div class=\"f_c altw\">\n"
                  "<div id=\"messagetext\" class=\"alert_right\">\n<p>欢迎您回来，" + m.group + " " +
                  m.name + "，现在将转入登录前页面</p>\n"
                  "<p class=\"alert_btnleft\"><a href=\"" + c.base + "/\">如果您的浏览器没有自动跳转，请点击此链接</a></p>\n"
                  "</div>\n</div></div></div>\n" + PageFoot(c));
}

Page SignInTaskPage(const PageContext& c) {
  if (!c.loggedIn) return LoginNeededPage(c);
  // The handler has already recorded the application; `signedInToday` here is
  // the state from before it.
  const std::string text = c.state.signedInToday ? "抱歉，本期您已申请过此任务，请下期再来"
                                                 : "恭喜您，任务已成功完成，您将收到奖励通知，请注意查收";
  return HtmlPage(PageHead(c, "提示信息") +
                  "<div id=\"ct\" class=\"wp cl w\"><div id=\"messagetext\" class=\"alert_right\">\n"
                  "<p>" + text + "</p>\n</div></div>\n" + PageFoot(c));
}

// Returned as-is, without HtmlPage, so it keeps LF line ends. The ".pf_l li" float is what makes
// the profile fields flow inline.
Page StyleSheet() {
  Page page;
  page.contentType = "text/css";
  page.body =
      "body{margin:0;font:12px/1.5 Tahoma,'Microsoft Yahei',Simsun;}\n"
      ".pf_l li{float:left;width:300px;}\n"
      ".pipe{margin:0 5px;color:#CCC;}\n"
      ".xg1,.xg1 a{color:#999;}\n"
      ".xw0{font-weight:400;}\n"
      ".xw1{font-weight:700;}\n"
      "#nv li{float:left;}\n";
  return page;
}

// Ignores the context and answers every frame number from Frames with the same empty document.
Page FramePage(const PageContext& c) {
  (void)c;
  return HtmlPage("<html><head><title></title></head><body></body></html>\n");
}

}  // namespace korvane::testing
