#pragma once
// Pages made to hurt an HTML parser, and large pages of the forum's own kind
// that must still be read: generated here, so that the tests and the
// benchmarks load the same bytes. Hostile pages are UTF-8 (ASCII); the
// forum's pages are GBK, as the forum serves them (the sources are compiled
// with a GBK execution character set).

#include <string>
#include <vector>

namespace korvane::testing {

inline std::string Repeated(const std::string& piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// `count` attributes a0, a1, ... as they stand in a start tag.
inline std::string Attributes(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += " a" + std::to_string(i);
  return out;
}

// The forum's own stylesheet, as its pages link it: relative, so that it is
// asked for wherever a page is served.
inline constexpr char kForumSheet[] =
    "<link rel=\"stylesheet\" type=\"text/css\" href=\"data/cache/style_1_common.css\" />";

struct NamedPage {
  const char* name;
  std::string html;
};

// Markup that made a parser's guard crash the program, or whose parse holds
// a core for minutes or takes memory without end.
inline std::vector<NamedPage> HostilePages() {
  // 400 formatting elements, each with an attribute, closed with their
  // paragraph and reopened in every one after it.
  std::string reopened = "<p>";
  for (int i = 0; i < 400; ++i) reopened += "<b id=" + std::to_string(i) + ">";
  reopened += Repeated("<p>x", 14000);
  std::string alike;  // formatting elements alike but for one attribute
  for (int i = 0; i < 20000; ++i) alike += "<font color=red size=" + std::to_string(i) + ">x";
  std::string longSvgNames;  // open svg elements with long names under stray end tags
  const std::string longName(200, 'n');
  longSvgNames = "<svg>" + Repeated("<" + longName + ">", 2000) + Repeated("</x>", 200000);
  return {
      {"a table part under a template: <template><tr><table>", "<template><tr><table>"},
      {"<template><td><tr>", "<template><td><tr>"},
      {"<template><caption><tr>", "<template><caption><tr>"},
      {"<template><tbody><table>", "<template><tbody><table>"},
      {"table parts in templates under 100 lists, 1,600 times (686 KB)",
       Repeated(Repeated("<ul>", 100) + "<template><td><td></template>", 1600)},
      {"the same 5,600 times (2.4 MB)", Repeated(Repeated("<ul>", 100) + "<template><td><td></template>", 5600)},
      {"text under an annotation-xml of 11,000 attributes (8 MB)",
       "<math><annotation-xml" + Attributes(11000) + ">" + std::string(8'000'000, 'x')},
      {"2,000 body tags of 100 attributes each, merged (1.7 MB)",
       [] {
         std::string out;
         for (int i = 0; i < 2000; ++i) {
           out += "<body";
           for (int a = 0; a < 100; ++a) out += " b" + std::to_string(i) + "_" + std::to_string(a);
           out += ">";
         }
         return out;
       }()},
      {"open svg elements with long names under stray end tags (1.2 MB)", longSvgNames},
      {"formatting elements alike but for one attribute (0.6 MB)", alike},
      {"400 formatting elements reopened with their attributes in 14,000 paragraphs (59 KB)", reopened},
      {"one <b> with a 1 MiB attribute, reopened in each of 200,000 items (2 MB)",
       "<li><b title=\"" + std::string(1 << 20, 'a') + "\">" + Repeated("<li>x", 200000)},
  };
}

// A thread page of the forum's kind: `posts` posts of `linesPerPost` lines,
// each post a table of the author's cell and the message's.
inline std::string ThreadPageGbk(int posts, int linesPerPost) {
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />"
      "<title>长帖 - Mossbrook论坛</title>" + std::string(kForumSheet) + "</head><body><div id=\"ct\" class=\"wp cl\"><div id=\"postlist\" class=\"pl bm\">\n";
  const std::string line = "这是一段很长的回复内容，用来看论坛页面的解析速度和内存占用。<br />\n";
  for (int i = 0; i < posts; ++i) {
    const std::string id = std::to_string(1000000 + i);
    page += "<div id=\"post_" + id + "\"><table id=\"pid" + id + "\" class=\"plhin\" cellspacing=\"0\" cellpadding=\"0\">"
            "<tr><td class=\"pls\" rowspan=\"2\"><div class=\"pi\"><a href=\"space-uid-" + id +
            ".html\" class=\"xw1\">会员" + id + "</a></div></td>\n<td class=\"plc\"><div class=\"pi\"><strong>" +
            std::to_string(i + 1) + "#</strong><em>发表于 2014-3-9 08:10</em></div>"
            "<div class=\"pct\"><div class=\"pcb\"><div class=\"t_fsz\"><table cellspacing=\"0\" cellpadding=\"0\"><tr>"
            "<td class=\"t_f\" id=\"postmessage_" + id + "\">\n" + Repeated(line, linesPerPost) +
            "</td></tr></table></div></div></div></td></tr></table></div>\n";
  }
  return page + "</div></div></body></html>\n";
}

// A guide list of `rows` thread rows, as the forum renders one.
inline std::string GuideListPageGbk(int rows) {
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />"
      "<title>最新发表 - 导读 - Mossbrook论坛</title>" + std::string(kForumSheet) + "</head><body><div id=\"ct\" class=\"wp cl\">"
      "<table cellspacing=\"0\" cellpadding=\"0\" class=\"tl\">\n";
  for (int i = 0; i < rows; ++i) {
    const std::string id = std::to_string(100000 + i);
    page += "<tbody id=\"normalthread_" + id + "\"><tr><th class=\"common\"><a href=\"thread-" + id +
            "-1-1.html\" target=\"_blank\" class=\"xst\">关于论坛第" + std::to_string(i) +
            "期活动的讨论</a></th><td class=\"by\"><a href=\"forum-2-1.html\">灌水乐园</a></td>"
            "<td class=\"by\"><cite><a href=\"space-uid-" + id + ".html\">会员" + id +
            "</a></cite><em><span>2014-3-9</span></em></td><td class=\"num\"><a href=\"#\" class=\"xi2\">" +
            std::to_string(i % 97) + "</a><em>" + std::to_string(i % 997) + "</em></td></tr></tbody>\n";
  }
  return page + "</table></div></body></html>\n";
}

// Ordinary pages a guard that predicts the parser refused.
inline std::vector<NamedPage> OrdinaryPagesOnceRefused() {
  return {
      {"600 sibling forms (150 KB)",
       "<html><head>" + std::string(kForumSheet) + "</head><body>" + Repeated("<form action=\"forum.php?mod=post&amp;action=reply\" method=\"post\">"
                                 "<input type=\"hidden\" name=\"formhash\" value=\"abcdef12\">"
                                 "<textarea name=\"message\" rows=\"6\" cols=\"80\"></textarea>"
                                 "<input type=\"submit\" name=\"replysubmit\" value=\"reply\"></form>\n",
                                 600) +
           "</body></html>"},
      {"a stray <frameset> inside a post (27 KB)",
       [] {
         std::string page = ThreadPageGbk(18, 20);
         const std::size_t post = page.find("<br />", page.find("postmessage_"));
         return page.insert(post, "<frameset cols=\"50%,50%\">");
       }()},
      {"500 long posts (8 MB GBK)", ThreadPageGbk(500, 235)},
      {"2,000 long posts (6.9 MB GBK)", ThreadPageGbk(2000, 44)},
      {"a guide list of 7,000 rows", GuideListPageGbk(7000)},
  };
}

}  // namespace korvane::testing
