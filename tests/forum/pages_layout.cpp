// The frame every forum page shares: head, top bar with the member's counts,
// footer with the disclaimer, and the pages that stand in for any other one.

#include <httplib.h>

#include "pages.h"

namespace korvane::testing {

// An absent parameter and an empty one both come back as "", so callers cannot tell them apart.
std::string PageContext::Param(const char* name) const {
  return request.has_param(name) ? request.get_param_value(name) : std::string();
}

std::string Num(long long n) { return std::to_string(n); }

namespace {

// "消息(2)" while a count is pending, the bare word otherwise, as the forum's
// top bar shows them.
std::string Counted(const char* word, int count) {
  // A count of zero or below gives the bare word. For example, Counted("提醒", 0) gives "提醒", and
  // Counted("消息", 3) gives "消息(3)".
  return count > 0 ? std::string(word) + "(" + Num(count) + ")" : std::string(word);
}

std::string TopBar(const PageContext& c) {
  const MemberProfile& m = c.state.member;
  // A logged-out visitor sees only the login and register links: no name, counts or points.
  if (!c.loggedIn) {
    return "<div id=\"um\"><p><a href=\"" + c.base +
           "/member.php?mod=logging&amp;action=login\">登录</a><span class=\"pipe\">|</span>"
           "<a href=\"" + c.base + "/member.php?mod=register\">立即注册</a></p></div>\n";
  }
  // One line, pipes between the links: the program cuts "|消息".."|提醒",
  // "|提醒".."|退出" and "|积分:".."|用户组" out of its text.
  return "<div id=\"um\"><p><strong class=\"vwmy\"><a href=\"" + c.base + "/space-uid-" + m.uid +
         ".html\" target=\"_blank\" title=\"访问我的空间\">" + m.name +
         "</a></strong><span class=\"pipe\">|</span><a href=\"" + c.base +
         "/home.php?mod=space&amp;do=pm\" id=\"pm_ntc\" target=\"_blank\">" +
         Counted("消息", m.messages) + "</a><span class=\"pipe\">|</span><a href=\"" + c.base +
         "/home.php?mod=space&amp;do=notice\" id=\"myprompt\" target=\"_blank\">" +
         Counted("提醒", m.notices) + "</a><span class=\"pipe\">|</span><a href=\"" + c.base +
         "/member.php?mod=logging&amp;action=logout&amp;formhash=" + m.formhash +
         "\">退出</a><span class=\"pipe\">|</span><a href=\"" + c.base +
         "/home.php?mod=spacecp&amp;ac=credit&amp;showcredit=1\" id=\"extcreditmenu\">积分: " +
         Num(m.points) + "</a><span class=\"pipe\">|</span><a href=\"" + c.base +
         "/home.php?mod=spacecp&amp;ac=usergroup\" id=\"g_upmine\">用户组: " + m.group +
         "</a></p></div>\n";
}

}  // namespace

// The caller's title gets the forum name appended, and the top bar is built inside "toptb". Every
// page that uses this head therefore carries the member's counts when logged in.
std::string PageHead(const PageContext& c, const std::string& title) {
  return "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />\n"
         "<title>" + title + " - Mossbrook论坛</title>\n"
         "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + c.base +
         "/data/cache/style_1_common.css\" />\n"
         "<script type=\"text/javascript\">var STYLEID = '1', IMGDIR = 'static/image/common';</script>\n"
         "</head>\n<body id=\"nv_forum\">\n"
         "<div id=\"toptb\" class=\"cl\">\n" + TopBar(c) + "</div>\n"
         "<div id=\"hd\"><div class=\"wp\"><h2><a href=\"" + c.base +
         "/\" title=\"Mossbrook论坛\">Mossbrook论坛</a></h2>\n"
         "<div id=\"nv\"><ul><li><a href=\"" + c.base + "/forum.php\">论坛</a></li>"
         "<li><a href=\"" + c.base + "/forum.php?mod=guide&amp;view=new\">导读</a></li>"
         "<li><a href=\"" + c.base + "/misc.php?mod=ranklist\">排行榜</a></li></ul></div>\n"
         "</div></div>\n";
}

std::string PageFoot(const PageContext& c) {
  // The disclaimer opens the footer: the program's cuts end at "\r\n免责声明".
  return "<div id=\"ft\" class=\"wp cl\">\n"
         "<p class=\"xg1\">免责声明：本站内容均由会员发表，不代表本站立场。</p>\n"
         "<p class=\"xg1\">Powered by Mossbrook &copy; 2001-2013 <a href=\"" + c.base +
         "/\">Mossbrook论坛</a></p>\n</div>\n</body>\n</html>\n";
}

// Each frame points at misc.php?mod=frame with n running from 1 to count. For example, count 2
// gives two zero-sized iframes, n=1 and n=2.
std::string Frames(const PageContext& c, int count) {
  // Placed right under the header, away from the markers that end at the
  // footer ("更多\r\n免责声明"), so that no frame line comes between.
  if (count <= 0) return "";
  std::string html = "<div id=\"frames\">";
  for (int i = 1; i <= count; ++i) {
    html += "<iframe src=\"" + c.base + "/misc.php?mod=frame&amp;n=" + Num(i) +
            "\" width=\"0\" height=\"0\" frameborder=\"0\" scrolling=\"no\"></iframe>";
  }
  return html + "</div>\n";
}

// Takes the html by value, so the caller's string is left untouched while a new CR LF body is
// built.
Page HtmlPage(std::string html) {
  Page page;
  // Reserves room for the added '\r' bytes on top of the original length, guessing about one line
  // end per 16 characters.
  page.body.reserve(html.size() + html.size() / 16);
  for (std::size_t i = 0; i < html.size(); ++i) {
    // A '\r' goes in only where the '\n' does not already follow one, so text that is already CR
    // LF is not doubled. For example, "a\nb\r\n" becomes "a\r\nb\r\n"; a '\n' at index 0 always
    // gets one.
    if (html[i] == '\n' && (i == 0 || html[i - 1] != '\r')) page.body += '\r';
    page.body += html[i];
  }
  return page;
}

// Answers with the default status 200, not an error status; only the message text says that login
// is needed.
Page LoginNeededPage(const PageContext& c) {
  return HtmlPage(PageHead(c, "提示信息") +
                  "<div id=\"ct\" class=\"wp cl w\"><div class=\"nfl\">\n"
                  "<div class=\"f_c altw\"><div id=\"messagetext\" class=\"alert_info\">\n"
                  "<p>抱歉，您尚未登录，请先登录后才能继续浏览</p>\n"
                  "<p class=\"alert_btnleft\"><a href=\"" + c.base +
                  "/member.php?mod=logging&amp;action=login\">登录</a> <a href=\"" + c.base +
                  "/member.php?mod=register\">立即注册</a></p>\n"
                  "</div></div>\n</div></div>\n" + PageFoot(c));
}

// Has no PageHead or PageFoot, so there is no top bar, no stylesheet and no disclaimer; only the
// GBK meta tag and the captcha form that posts to /waf_captcha/.
Page HeavyTrafficPage(const PageContext& c) {
  return HtmlPage(
      "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />\n"
      "<title>访问验证</title>\n</head>\n<body>\n<center>\n"
      "<h3>网站当前访问量较大，请输入验证码后继续访问</h3>\n"
      "<form method=\"post\" action=\"" + c.base + "/waf_captcha/\">\n"
      "<input type=\"text\" name=\"captcha\" size=\"8\" />\n"
      "<img src=\"" + c.base + "/waf_captcha/\" alt=\"验证码\" />\n"
      "<input type=\"submit\" value=\"确定\" />\n</form>\n</center>\n</body>\n</html>\n");
}

// The only builder in this file that changes the status, setting it to 404 after HtmlPage has
// built the body.
Page NotFoundPage(const PageContext& c) {
  Page page = HtmlPage(PageHead(c, "页面不存在") +
                       "<div id=\"ct\" class=\"wp cl\"><p>抱歉，您访问的页面不存在。</p></div>\n" +
                       PageFoot(c));
  page.status = 404;
  return page;
}

}  // namespace korvane::testing
