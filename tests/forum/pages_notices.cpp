// Notices (read as rendered text), private messages, punished members, the
// credit log and base credits, and the member's replies (read as source).

#include <httplib.h>

#include <algorithm>

#include "pages.h"

namespace korvane::testing {

namespace {

// Wraps `inner` in the page head and the three nested content divs. Callers append PageFoot
// themselves, so the result has no footer. Pages that put frames or a breadcrumb between the head
// and the content build this wrapper inline instead.
std::string Content(const PageContext& c, const std::string& title, const std::string& inner) {
  return PageHead(c, title) + "<div id=\"ct\" class=\"ct2_a wp cl\"><div class=\"mn\"><div class=\"bm bw0\">\n" +
         inner + "</div></div></div>\n";
}

// One notice as one line of text. The blanks that the program splits at are
// no-break spaces, which neither collapse nor vanish in the rendered text.
std::string NoticeLine(const PageContext& c, const std::string& kind, const NoticeItem& n) {
  // Every notice's view link goes to the same fixed findpost target, whatever the notice says.
  // `&amp;` keeps the query valid inside the href attribute.
  const std::string view = c.base + "/forum.php?mod=redirect&amp;goto=findpost&amp;ptid=47";
  // The ignore link carries the notice kind as its type parameter. For example, kind "system"
  // gives "...op=ignore&amp;type=system".
  const std::string ignore = c.base + "/home.php?mod=spacecp&amp;ac=common&amp;op=ignore&amp;type=" + kind;
  const std::string time = "<span class=\"xg1\">" + n.time + "</span>";
  std::string line;
  // The layout is chosen by kind: "pcomment", "at" and "system" each have their own. Every other
  // kind, an unknown one included, takes the last branch, where the time comes before both links.
  if (kind == "pcomment") {
    line = n.content + "&nbsp;&nbsp;&nbsp;<a href=\"" + view + "\">查看</a>&nbsp;?&nbsp;&nbsp;<a href=\"" +
           ignore + "\">屏蔽</a>&nbsp;" + time;
  } else if (kind == "at") {
    // For "at" nothing separates the content from the link, so in the rendered text the content
    // runs straight into the link's text.
    line = n.content + "<a href=\"" + view + "\">现在去看看</a>&nbsp;" + time;
  } else if (kind == "system") {
    line = n.content + "&nbsp;<a href=\"" + ignore + "\">屏蔽</a>&nbsp;" + time;
  } else {
    line = n.content + "&nbsp;&nbsp;&nbsp;" + time + "&nbsp;&nbsp;&nbsp;<a href=\"" + view +
           "\">查看</a>&nbsp;&nbsp;<a href=\"" + ignore + "\">屏蔽</a>";
  }
  // Each notice is its own dl with its body in dd.ntc_body, so one notice renders as one block.
  return "<dl class=\"cl\"><dd class=\"ntc_body\">" + line + "</dd></dl>\n";
}

}  // namespace

// Anonymous visitors get the login page, and no notice data is read for them.
Page NoticePage(const PageContext& c, const std::string& kind) {
  if (!c.loggedIn) return LoginNeededPage(c);
  // A kind missing from state.notices and a kind with an empty list both end in the same
  // empty-state paragraph.
  const auto found = c.state.notices.find(kind);
  std::string inner =
      "<ul class=\"tb cl\"><li><a href=\"" + c.base +
      "/home.php?mod=space&amp;do=notice&amp;view=mypost\">我的帖子</a></li><li><a href=\"" + c.base +
      "/home.php?mod=space&amp;do=notice&amp;view=system\">系统提醒</a></li></ul>\n"
      // The line the program's cut starts after: two blanks, then 屏蔽.
      "<p class=\"tbmu\">&nbsp;&nbsp;屏蔽的提醒类型可在提醒设置中管理</p>\n<div class=\"xld xlda\">\n";
  if (found == c.state.notices.end() || found->second.empty()) {
    inner += "<p class=\"emp\">暂时没有新提醒</p>\n";
  } else {
    // Notices are written in the order the state stores them.
    for (const NoticeItem& n : found->second) inner += NoticeLine(c, kind, n);
  }
  inner += "</div>\n";
  // The frames from state.noticeFrames sit between the head and the content wrapper, which is why
  // Content() is not used here.
  return HtmlPage(PageHead(c, "提醒") + Frames(c, c.state.noticeFrames) +
                  "<div id=\"ct\" class=\"ct2_a wp cl\"><div class=\"mn\"><div class=\"bm bw0\">\n" + inner +
                  "</div></div></div>\n" + PageFoot(c));
}

// One dl per stored conversation. Its id, avatar, space link, hidden touid input and reply link
// all come from pm.touid, while the shown name comes from pm.sender.
Page PrivateMessagePage(const PageContext& c) {
  if (!c.loggedIn) return LoginNeededPage(c);
  std::string inner = "<div id=\"pmlist\" class=\"xld xlda\">\n";
  for (const PrivateMessage& pm : c.state.privateMessages) {
    // For touid 5 this gives "/space-uid-5.html", the id "pmlist_5" and a reply target ending in
    // "touid=5#last".
    const std::string space = c.base + "/space-uid-" + Num(pm.touid) + ".html";
    inner += "<dl id=\"pmlist_" + Num(pm.touid) + "\" class=\"bbda cl\">\n"
             "<dd class=\"m avt\"><a href=\"" + space + "\"><img src=\"" + c.base +
             "/uc_server/avatar.php?uid=" + Num(pm.touid) + "&amp;size=small\" /></a></dd>\n"
             "<dd class=\"ptm pm_c\">\n"
             "<a href=\"" + space + "\" target=\"_blank\" class=\"xw1\">" + pm.sender + "</a> 对 您 说 :<br />\n" +
             pm.message + "&nbsp;  <br />\n"
             "<span class=\"xg1\">" + pm.time + "</span>\n"
             "<input type=\"hidden\" name=\"touid\" value=\"" + Num(pm.touid) + "\" />\n"
             "<span class=\"xg1\">共 " + Num(pm.count) + " 条</span>\n"
             "</dd>\n"
             "<dd class=\"pm_o\"><a href=\"" + c.base + "/home.php?mod=space&amp;do=pm&amp;subop=view&amp;touid=" +
             Num(pm.touid) + "#last\" class=\"xi2\">回复</a></dd>\n</dl>\n";
  }
  // An empty privateMessages list still gives the pmlist div, with nothing inside it.
  inner += "</div>\n";
  // The breadcrumb's "</a> <em>&rsaquo;</em>" opens the part the program cuts.
  return HtmlPage(PageHead(c, "消息") + "<div id=\"pt\" class=\"bm cl\"><div class=\"z\"><a href=\"" + c.base +
                  "/\" class=\"nvhm\" title=\"首页\">Mossbrook论坛</a> <em>&rsaquo;</em> <a href=\"" + c.base +
                  "/home.php?mod=space&amp;do=pm\">消息</a></div></div>\n" +
                  "<div id=\"ct\" class=\"ct2_a wp cl\"><div class=\"mn\"><div class=\"bm bw0\">\n" + inner +
                  "</div></div></div>\n" + PageFoot(c));
}

// There is no login check, so anonymous visitors see this page too. It reuses noticeFrames rather
// than frames of its own.
Page DarkroomPage(const PageContext& c) {
  // Read as text: the header row ends in "操作时间操作理由", one line per
  // member, and the "更多" link right above the footer's disclaimer.
  std::string inner = "<h3 class=\"xs2\">小黑屋</h3>\n<table class=\"dt\">\n"
                      "<tr><th>用户名</th><th>操作行为</th><th>过期时间</th><th>操作时间</th><th>操作理由</th></tr>\n";
  // Rows appear in state order, and each field goes into its cell as it stands, so markup in test
  // data reaches the page as markup.
  for (const DarkroomRow& r : c.state.darkroom) {
    inner += "<tr><td>" + r.name + "</td><td>" + r.action + "</td><td>" + r.expires + "</td><td>" + r.when +
             "</td><td>" + r.reason + "</td></tr>\n";
  }
  // The "更多" link always points at page 2, however many rows there are.
  inner += "</table>\n<div class=\"pgs\"><a href=\"" + c.base +
           "/forum.php?mod=misc&amp;action=showdarkroom&amp;page=2\">更多</a></div>\n";
  // The wrapper differs from Content(): no ct2_a class and a plain bm div. It also carries frames,
  // so it is written inline.
  return HtmlPage(PageHead(c, "小黑屋") + Frames(c, c.state.noticeFrames) +
                  "<div id=\"ct\" class=\"wp cl\"><div class=\"mn\"><div class=\"bm\">\n" + inner +
                  "</div></div></div>\n" + PageFoot(c));
}

// Requires login. Each log entry becomes one table row under a fixed four-column header.
Page CreditLogPage(const PageContext& c) {
  if (!c.loggedIn) return LoginNeededPage(c);
  std::string inner = "<table summary=\"积分获得历史\" cellspacing=\"0\" cellpadding=\"0\" class=\"dt\">\n"
                      "<tr>\n<th width=\"80\">操作</th>\n<th width=\"164\">积分变更</th>\n<th>详情</th>\n"
                      "<th width=\"100\">变更时间</th>\n</tr>\n";
  for (const CreditLogEntry& e : c.state.creditLog) {
    // The change cell is the credit's name followed by its delta in span.xi1. For example, credit
    // "X" with delta "+2" gives "X <span class=\"xi1\">+2</span>".
    std::string change = e.credit + " <span class=\"xi1\">" + e.delta + "</span>";
    // The warmth line is added only when warmthDelta is non-empty, so an entry with an empty
    // warmthDelta shows a single change.
    if (!e.warmthDelta.empty()) change += "<br/>热心值 <span class=\"xi1\">" + e.warmthDelta + "</span>";
    // The detail link always targets the same fixed thread. detailTail follows the bold subject
    // inside that same link.
    inner += "<tr>\n<td><a href=\"" + c.base + "/home.php?mod=spacecp&amp;ac=credit&amp;op=log&amp;optype=RPR\">" +
             e.action + "</a></td>\n<td>" + change + "</td>\n"
             "<td><a href=\"" + c.base + "/forum.php?mod=viewthread&amp;tid=47\" target=\"_blank\">主题: <strong>" +
             e.subject + "</strong>" + e.detailTail + "</a></td>\n<td>" + e.time + "</td>\n</tr>\n";
  }
  inner += "</table>\n";
  return HtmlPage(Content(c, "积分记录", inner) + PageFoot(c));
}

// Requires login. It renders the six member values as one list.
Page CreditBasePage(const PageContext& c) {
  if (!c.loggedIn) return LoginNeededPage(c);
  // All six values are read from state.member and formatted with Num().
  const MemberProfile& m = c.state.member;
  // Points come from the top bar's "积分: N</a>", the first "积分:" of the page.
  const std::string inner =
      "<ul class=\"creditl mtm bbda cl\">\n"
      "<li class=\"xi1 cl\"><em> Mossbrook币: </em>" + Num(m.coins) + " CB &nbsp; <a href=\"" + c.base +
      "/home.php?mod=spacecp&amp;ac=credit&amp;op=buy\">[充值]</a></li>\n"
      "<li><em>热心值: </em>" + Num(m.warmth) + " 点</li>\n"
      "<li><em>威望: </em>" + Num(m.prestige) + " 点</li>\n"
      "<li><em>贡献值: </em>" + Num(m.contribution) + " 点</li>\n"
      "<li><em>违规: </em>" + Num(m.violations) + " 次</li>\n"
      "<li class=\"cl\"><em>积分: </em>" + Num(m.points) + " </li>\n</ul>\n";
  return HtmlPage(Content(c, "我的积分", inner) + PageFoot(c));
}

// There is no login check. It pages through state.myReplies, and each row links to its post,
// thread and forum.
Page MyRepliesPage(const PageContext& c) {
  // atoi gives 0 for a missing or non-numeric page parameter, and max clamps that, or any negative
  // value, to page 1.
  const int page = std::max(1, std::atoi(c.Param("page").c_str()));
  // A zero or negative repliesPerPage still shows one row per page.
  const int perPage = std::max(1, c.state.repliesPerPage);
  const auto& rows = c.state.myReplies;
  // The index of the page's first row. For example, page 3 with 10 per page gives first = 20.
  const std::size_t first = static_cast<std::size_t>((page - 1) * perPage);
  // The keyboard hint of the page's pager stands hidden above the list on
  // every page, the last one included.
  std::string inner = "<span id=\"pgkey\" style=\"display:none\">← 上一页 | 下一页 →</span>\n"
                      "<ul class=\"tb cl\"><li><a href=\"#\">主题</a></li><li class=\"a\"><a href=\"#\">回复</a></li></ul>\n";
  // The empty list, and any page past the end, return early with the empty message and no table or
  // pager. The hidden key hint is still present, since it was added above.
  if (first >= rows.size()) {
    inner += "<p class=\"emp\">还没有相关的帖子</p>\n";
    return HtmlPage(Content(c, "我的帖子", inner) + PageFoot(c));
  }
  inner += "<div class=\"tl\"><table cellspacing=\"0\" cellpadding=\"0\">\n"
           "<tr class=\"th\"><td class=\"icn\">&nbsp;</td><th>帖子</th><td class=\"frm\">版块</td>"
           "<td class=\"by\"><cite>最后发帖</cite></td></tr>\n";
  // The loop stops at the end of rows or after perPage rows. With 25 rows, 10 per page and page 3,
  // it shows rows 20 to 24.
  for (std::size_t i = first; i < rows.size() && i < first + static_cast<std::size_t>(perPage); ++i) {
    const ReplyEntry& r = rows[i];
    // `find` ends in "pid=". The icon link appends the reply's pid, while the title link uses
    // `find` as is and leaves pid empty.
    const std::string find = c.base + "/forum.php?mod=redirect&amp;goto=findpost&amp;ptid=" + Num(r.tid) + "&amp;pid=";
    inner += "<tr class=\"bw0_all\">\n"
             "<td class=\"icn\"><a href=\"" + find + Num(r.pid) + "\" title=\"新窗口打开\" target=\"_blank\"><img src=\"" +
             c.base + "/static/image/common/folder_common.gif\" /></a></td>\n"
             "<th><a href=\"" + find + "\" target=\"_blank\">" + r.title + "</a></th>\n"
             "<td class=\"frm\"><img src=\"" + c.base + "/static/image/common/forum.gif\" /> <a href=\"" + c.base +
             "/forum-" + Num(r.fid) + "-1.html\" class=\"xg1\" target=\"_blank\">" + r.forum + "</a></td>\n"
             "<td class=\"by\"><em>2013-5-12 10:22</em></td>\n</tr>\n";
  }
  inner += "</table></div>\n";
  // The pager offers "下一页" on every page but the last.
  if (first + static_cast<std::size_t>(perPage) < rows.size()) {
    // The uid is copied as it stands from the incoming request's own uid parameter. The page
    // number is incremented by one.
    inner += "<div class=\"pg\"><a href=\"" + c.base + "/home.php?mod=space&amp;uid=" + c.Param("uid") +
             "&amp;do=thread&amp;view=me&amp;type=reply&amp;order=dateline&amp;from=space&amp;page=" + Num(page + 1) +
             "\" class=\"nxt\">下一页</a></div>\n";
  }
  return HtmlPage(Content(c, "我的帖子", inner) + PageFoot(c));
}

}  // namespace korvane::testing
