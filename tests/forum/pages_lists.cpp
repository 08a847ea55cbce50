// Guide views and rankings. The program cuts these pages' source between
// fixed markers, so the row markup below follows the forum's templates
// closely: "新窗口打开" opens every guide row, "</tr>\r\n<tr>" separates
// ranking rows, ">去串个门" ends every member of the member ranking.

#include <httplib.h>

#include <algorithm>

#include "pages.h"

namespace korvane::testing {

namespace {

// For example, tid 42 gives base + "/thread-42-1-1.html".
std::string ThreadAddress(const PageContext& c, const ThreadRow& t) {
  return c.base + "/thread-" + Num(t.tid) + "-1-1.html";
}

// The "新窗口打开" title on the icon link is the marker that opens each row. The last-reply column
// always names the same fixed member, whatever the row's author is.
std::string GuideRow(const PageContext& c, const ThreadRow& t, const std::string& view) {
  const std::string link = ThreadAddress(c, t);
  // The hot view puts a blank after the title, every other view an icon.
  const std::string afterTitle =
      view == "hot" ? "</a>&nbsp;<img src=\"" + c.base + "/static/image/common/hot_1.gif\" alt=\"热\" />"
                    : "</a><img src=\"" + c.base +
                          "/static/image/filetype/common.gif\" alt=\"attachment\" title=\"附件\" />";
  // highlightPostTime wraps the time in class "xi1"; otherwise it gets a plain span.
  const std::string postTime = t.highlightPostTime
                                   ? "<span class=\"xi1\">" + t.postTime + "</span>"
                                   : "<span>" + t.postTime + "</span>";
  return "<tbody id=\"normalthread_" + Num(t.tid) + "\">\n<tr>\n"
         "<td class=\"icn\"><a href=\"" + link + "\" title=\"新窗口打开\" target=\"_blank\"><img src=\"" +
         c.base + "/static/image/common/folder_common.gif\" /></a></td>\n"
         "<th class=\"common\"><a href=\"" + link + "\" target=\"_blank\" class=\"xst\" >" + t.title +
         afterTitle + "</th>\n"
         "<td class=\"by\"><a href=\"" + c.base + "/forum-" + Num(t.fid) + "-1.html\" target=\"_blank\">『" +
         t.forum + "』</a></td>\n"
         "<td class=\"by\"><cite><a href=\"" + c.base + "/space-uid-" + Num(t.authorUid) + ".html\">" +
         t.author + "</a></cite><em>" + postTime + "</em></td>\n"
         "<td class=\"num\"><a href=\"" + link + "\" class=\"xi2\">" + Num(t.replies) + "</a><em>" +
         Num(t.views) + "</em></td>\n"
         "<td class=\"by\"><cite><a href=\"" + c.base + "/space-uid-3.html\">jerry</a></cite><em><a href=\"" +
         c.base + "/forum.php?mod=redirect&amp;tid=" + Num(t.tid) + "&amp;goto=lastpost#lastpost\">" +
         t.lastReplyTime + "</a></em></td>\n"
         "</tr>\n</tbody>\n";
}

// One page or fewer gives no pager at all. Otherwise the current page is bold and the others are
// links, and a next link is added only while page < pages. For example, page 2 of 3 shows links 1
// and 3, bold 2, and "下一页" to page 3.
std::string Pager(const PageContext& c, const std::string& view, int page, int pages) {
  if (pages <= 1) return "";
  std::string html = "<div class=\"pg\">";
  for (int p = 1; p <= pages; ++p) {
    html += p == page ? "<strong>" + Num(p) + "</strong>"
                      : "<a href=\"" + c.base + "/forum.php?mod=guide&amp;view=" + view + "&amp;page=" +
                            Num(p) + "\">" + Num(p) + "</a>";
  }
  html += "<label><input type=\"text\" name=\"custompage\" class=\"px\" size=\"2\" "
          "title=\"输入页码，按回车快速跳转\" value=\"" + Num(page) + "\" /><span title=\"共 " + Num(pages) +
          " 页\"> / " + Num(pages) + " 页</span></label>";
  if (page < pages) {
    html += "<a href=\"" + c.base + "/forum.php?mod=guide&amp;view=" + view + "&amp;page=" + Num(page + 1) +
            "\" class=\"nxt\">下一页</a>";
  }
  return html + "</div>\n";
}

// An empty or unknown view falls back to the reply count, so the default ranking is by replies.
int RankMeasure(const ThreadRow& t, const std::string& view) {
  if (view == "views") return t.views;
  if (view == "sharetimes") return t.shares;
  if (view == "favtimes") return t.favourites;
  if (view == "heats") return t.heat;
  return t.replies;
}

}  // namespace

Page GuidePage(const PageContext& c) {
  const std::string view = c.Param("view");
  // Only the "my" view needs login; every other view is shown to anyone.
  if (view == "my" && !c.loggedIn) return LoginNeededPage(c);
  // A missing or non-numeric page gives 0 from atoi, and max lifts it to 1.
  const int page = std::max(1, std::atoi(c.Param("page").c_str()));
  const auto found = c.state.guide.find(view);
  // An unknown view gets this empty list, so the page still renders its tabs and an empty table.
  const std::vector<ThreadRow> none;
  const std::vector<ThreadRow>& rows = found == c.state.guide.end() ? none : found->second;
  // At least one row per page, so a zero or negative setting cannot divide by zero.
  const int perPage = std::max(1, c.state.guideRowsPerPage);
  // Ceiling division, with at least one page. For example, 25 rows at 10 per page give 3 pages,
  // and page 3 shows rows 20 to 24.
  const int pages = std::max(1, static_cast<int>((rows.size() + perPage - 1) / perPage));

  std::string html = PageHead(c, "导读");
  // Before the list, as the forum's templates have them: a script and a
  // hidden pop-up menu that hold the row marker too. The program's cut
  // starts at the first "新窗口打开", so the list's first piece is this junk.
  html += "<script type=\"text/javascript\">var guideTip = '新窗口打开';</script>\n"
          "<div id=\"guide_menu\" class=\"p_pop\" style=\"display: none\"><ul>"
          "<li><a href=\"" + c.base + "/forum.php?mod=guide&amp;view=hot\" title=\"新窗口打开\">最新热门</a></li>"
          "<li><a href=\"" + c.base + "/forum.php?mod=guide&amp;view=digest\">最新精华</a></li></ul></div>\n";
  html += "<div id=\"pt\" class=\"bm cl\"><div class=\"z\"><a href=\"" + c.base +
          "/\" class=\"nvhm\">Mossbrook论坛</a> <em>&rsaquo;</em> 导读</div></div>\n"
          "<div id=\"ct\" class=\"wp cl\"><div class=\"mn\">\n"
          "<ul class=\"tb cl\">";
  // The tab whose key equals view gets class "a". An unknown view marks no tab at all.
  const char* tabs[][2] = {{"new", "最新回复"}, {"hot", "最新热门"}, {"digest", "最新精华"},
                           {"newthread", "最新发表"}, {"sofa", "抢沙发"}, {"my", "我的帖子"}};
  for (const auto& tab : tabs) {
    html += std::string("<li") + (view == tab[0] ? " class=\"a\"" : "") + "><a href=\"" + c.base +
            "/forum.php?mod=guide&amp;view=" + tab[0] + "\">" + tab[1] + "</a></li>";
  }
  html += "</ul>\n<div id=\"threadlist\" class=\"tl bm\"><div class=\"bm_c\">\n"
          "<table cellspacing=\"0\" cellpadding=\"0\">\n";
  // A page number past the last one starts beyond rows.size(), so no rows are written.
  for (std::size_t i = static_cast<std::size_t>((page - 1) * perPage);
       i < rows.size() && i < static_cast<std::size_t>(page * perPage); ++i) {
    html += GuideRow(c, rows[i], view);
  }
  html += "</table>\n</div></div>\n" + Pager(c, view, page, pages) +
          "<div class=\"bm\"><a href=\"" + c.base + "/forum.php?mod=guide\">返回导读首页</a></div>\n"
          "</div></div>\n";
  return HtmlPage(html + PageFoot(c));
}

Page ThreadRankPage(const PageContext& c) {
  const std::string view = c.Param("view");
  // The period is only echoed into the links and tab highlighting; it does not filter or change
  // the rows.
  const std::string period = c.Param("orderby");
  // Works on a copy, so sorting never reorders the shared state.
  std::vector<ThreadRow> rows = c.state.rankThreads;
  // Sorts in descending order by the measure of the chosen view. stable_sort keeps equal measures
  // in the order the state lists them.
  std::stable_sort(rows.begin(), rows.end(), [&](const ThreadRow& a, const ThreadRow& b) {
    return RankMeasure(a, view) > RankMeasure(b, view);
  });

  std::string html = PageHead(c, "帖子排行榜");
  // The ranking menu of the navigation bar, hidden until hovered, names the
  // tabs (and so the program's start marker) before the list does.
  html += "<div id=\"ranklist_menu\" class=\"p_pop\" style=\"display: none\"><ul>"
          "<li><a href=\"" + c.base + "/misc.php?mod=ranklist&amp;type=thread&amp;view=heats\">热度排行</a></li>"
          "</ul></div>\n";
  html += "<div id=\"ct\" class=\"wp cl\"><div class=\"mn\"><div class=\"bm\">\n<ul class=\"tb cl\">";
  const char* tabs[][2] = {{"replies", "回复排行"}, {"views", "查看排行"}, {"sharetimes", "分享排行"},
                           {"favtimes", "收藏排行"}, {"heats", "热度排行"}};
  for (const auto& tab : tabs) {
    html += std::string("<li") + (view == tab[0] ? " class=\"a\"" : "") + "><a href=\"" + c.base +
            "/misc.php?mod=ranklist&amp;type=thread&amp;view=" + tab[0] + "&amp;orderby=" + period + "\">" +
            tab[1] + "</a></li>";
  }
  html += "</ul>\n<p class=\"tbmu\">";
  const char* periods[][2] = {{"thisweek", "本周"}, {"thismonth", "本月"}, {"today", "今日"}, {"all", "全部"}};
  for (const auto& p : periods) {
    html += std::string("<a href=\"") + c.base + "/misc.php?mod=ranklist&amp;type=thread&amp;view=" + view +
            "&amp;orderby=" + p[0] + "\"" + (period == p[0] ? " class=\"a\"" : "") + ">" + p[1] + "</a> ";
  }
  html += "</p>\n<div class=\"tl\"><table cellspacing=\"0\" cellpadding=\"0\">\n"
          "<tr class=\"th\"><th>标题</th><td class=\"frm\">版块</td><td class=\"by\">作者</td>"
          "<td class=\"by\">时间</td><td class=\"num\">数量</td></tr>\n";
  for (const ThreadRow& t : rows) {
    const std::string link = ThreadAddress(c, t);
    html += "<tr><th><a href=\"" + link + "\" target=\"_blank\">" + t.title + "</a></th>\n"
            "<td class=\"frm\"><a href=\"" + c.base + "/forum-" + Num(t.fid) + "-1.html\" target=\"_blank\">『" +
            t.forum + "』</a></td>\n"
            "<td class=\"by\"><cite><a href=\"" + c.base + "/space-uid-" + Num(t.authorUid) +
            ".html\" target=\"_blank\">" + t.author + "</a></cite></td>\n"
            "<td class=\"by\"><em>" + t.lastReplyTime + "</em></td>\n"
            "<td>\n<a href=\"" + link + "\" target=\"_blank\">" + Num(RankMeasure(t, view)) + "</a>\n</td>\n"
            "</tr>\n";
  }
  html += "</table></div>\n<p class=\"xg1\">排行榜数据已被缓存，上次更新时间为 2013-5-12 10:00</p>\n"
          "</div></div></div>\n";
  return HtmlPage(html + PageFoot(c));
}

// Members are listed in the state's order, with no sorting, and each entry ends with the "去串个门"
// link.
Page MemberRankPage(const PageContext& c) {
  std::string html = PageHead(c, "用户排行榜");
  html += "<div id=\"ct\" class=\"wp cl\"><div class=\"mn\"><div class=\"bm\">\n"
          "<ul class=\"tb cl\"><li><a href=\"" + c.base + "/misc.php?mod=ranklist&amp;type=member\">积分排行</a></li>"
          "<li class=\"a\"><a href=\"" + c.base +
          "/misc.php?mod=ranklist&amp;type=member&amp;view=post&amp;orderby=today\">发帖数排行</a></li></ul>\n"
          "<h3 class=\"mtm\">最近24小时发帖数</h3>\n<ul class=\"ml mls cl\">\n";
  for (const MemberRankRow& m : c.state.rankMembers) {
    const std::string space = c.base + "/space-uid-" + Num(m.uid) + ".html";
    html += "<li>\n<a href=\"" + space + "\" target=\"_blank\">" + m.name + "</a>\n"
            "<p><a href=\"" + c.base + "/home.php?mod=space&amp;uid=" + Num(m.uid) +
            "&amp;do=thread&amp;view=me&amp;from=space\" target=\"_blank\">" + Num(m.posts) + "</a></p>\n" +
            (m.online ? "<p><em class=\"xi1\">在线</em></p>\n" : "<p class=\"xg1\">离线</p>\n") +
            "<p><a href=\"" + space + "\" target=\"_blank\" class=\"xi2\">去串个门</a></p>\n</li>\n";
  }
  html += "</ul>\n<p class=\"xg1\">排行榜数据已被缓存，上次更新时间为 2013-5-12 10:00</p>\n"
          "</div></div></div>\n";
  return HtmlPage(html + PageFoot(c));
}

}  // namespace korvane::testing
