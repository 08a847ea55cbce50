// Thread pages and the reply endpoint's answer. The program reads a thread
// twice: as rendered text between the share bars ("豆瓣网邮件分享" ..
// "分享到:  QQ好友和群"), and as source for the forum id ("fid = parseInt('")
// and the form hash (the logout link's "logout&amp;formhash=").

#include <httplib.h>

#include "pages.h"

namespace korvane::testing {

// Searches every guide view's rows first, then rankThreads, then extraThreads, and returns the
// first row whose tid matches, or nullptr. The pointer refers into `s` and is valid only while
// that state stays unchanged.
const ThreadRow* FindThread(const ForumState& s, int tid) {
  for (const auto& [view, rows] : s.guide) {
    for (const ThreadRow& t : rows) {
      if (t.tid == tid) return &t;
    }
  }
  for (const auto* list : {&s.rankThreads, &s.extraThreads}) {
    for (const ThreadRow& t : *list) {
      if (t.tid == tid) return &t;
    }
  }
  return nullptr;
}

Page ThreadPage(const PageContext& c, int tid) {
  const ThreadRow* t = FindThread(c.state, tid);
  // An unknown tid gets the error notice page, without frames, share bars or the reply form.
  if (t == nullptr) {
    return HtmlPage(PageHead(c, "提示信息") +
                    "<div id=\"ct\" class=\"wp cl w\"><div id=\"messagetext\" class=\"alert_error\">\n"
                    "<p>抱歉，指定的主题不存在或已被删除或正在被审核</p>\n</div></div>\n" + PageFoot(c));
  }
  const std::string fid = Num(t->fid);
  std::string body;  // the post's own line breaks, as the editor writes them
  // Each '\n' becomes "<br />\n" and every other byte is copied unchanged. For example, "a\nb"
  // becomes "a<br />\nb".
  for (const char ch : t->body) body += ch == '\n' ? std::string("<br />\n") : std::string(1, ch);
  std::string html = PageHead(c, t->title + " - " + t->forum) + Frames(c, c.state.threadFrames);
  // fid and tid go inside quoted parseInt calls, which produces the exact "fid = parseInt('" text
  // the program looks for.
  html += "<script type=\"text/javascript\">var fid = parseInt('" + fid + "'), tid = parseInt('" +
          Num(t->tid) + "');</script>\n"
          "<div id=\"pt\" class=\"bm cl\"><div class=\"z\"><a href=\"" + c.base +
          "/\" class=\"nvhm\">Mossbrook论坛</a> <em>&rsaquo;</em> <a href=\"" + c.base + "/forum-" + fid +
          "-1.html\">" + t->forum + "</a></div></div>\n"
          "<div id=\"ct\" class=\"wp cl\"><div id=\"postlist\" class=\"pl bm\">\n"
          // Share targets side by side with nothing between them.
          "<div class=\"bdsharebuttonbox\"><a href=\"#\" class=\"bds_qzone\">QQ空间</a><a href=\"#\" "
          "class=\"bds_tsina\">新浪微博</a><a href=\"#\" class=\"bds_tqq\">腾讯微博</a><a href=\"#\" "
          "class=\"bds_renren\">人人网</a><a href=\"#\" class=\"bds_douban\">豆瓣网</a><a href=\"#\" "
          "class=\"bds_mail\">邮件分享</a></div>\n"
          "<h1 class=\"ts\"><span id=\"thread_subject\">" + t->title + "</span></h1>\n"
          "<div class=\"authi\"><a href=\"" + c.base + "/space-uid-" + Num(t->authorUid) +
          ".html\" class=\"xw1\">" + t->author + "</a> 发表于 " + t->postTime + "</div>\n"
          "<div class=\"t_f\" id=\"postmessage_" + Num(t->tid) + "\">" + body + "</div>\n"
          "<div class=\"bdsharebuttonbox\">分享到:&nbsp;&nbsp;<a href=\"#\" class=\"bds_sqq\">QQ好友和群</a>"
          "<a href=\"#\" class=\"bds_qzone\">QQ空间</a></div>\n"
          "</div>\n";
  // Only members get the fast-reply form. It carries member.formhash in a hidden field and posts
  // to this thread's fid and tid.
  if (c.loggedIn) {
    html += "<div id=\"f_pst\" class=\"pl bm bmw\">\n"
            "<form method=\"post\" autocomplete=\"off\" id=\"fastpostform\" action=\"" + c.base +
            "/forum.php?mod=post&amp;action=reply&amp;fid=" + fid + "&amp;tid=" + Num(t->tid) +
            "&amp;extra=page%3D1&amp;replysubmit=yes&amp;infloat=yes&amp;handlekey=fastpost\">\n"
            "<input type=\"hidden\" name=\"formhash\" value=\"" + c.state.member.formhash + "\" />\n"
            "<textarea rows=\"6\" cols=\"80\" name=\"message\" id=\"fastpostmessage\"></textarea>\n"
            "<button type=\"submit\" name=\"replysubmit\" id=\"fastpostsubmit\" value=\"replysubmit\">"
            "<strong>发表回复</strong></button>\n</form>\n</div>\n";
  }
  html += "</div>\n";
  return HtmlPage(html + PageFoot(c));
}

// Wraps the message, bytes as given, in a CDATA section under a root element, with an XML
// declaration naming gbk.
std::string ReplyAnswerXml(const std::string& message) {
  return "<?xml version=\"1.0\" encoding=\"gbk\"?><root><![CDATA[" + message + "]]></root>";
}

}  // namespace korvane::testing
