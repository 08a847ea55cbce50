// Page text of a member's profile page under a 100 KB stylesheet, the size
// of the forum's real common sheet, against the same page under the forum's
// small sheet and gumbo's bare parse of the page.
//   BM_ProfileLargeSheet:     the running program's case, the sheet parsed
//                             on the first page and kept;
//   BM_ProfileLargeSheetCold: the sheet fetched and parsed for every page;
//   BM_ProfileSmallSheet:     the same page with a sheet of a dozen rules;
//   BM_ProfileGumboParse:     gumbo's bare parse of the page (UTF-8).

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <random>
#include <string>

#include "platform/html/charset.h"
#include "platform/html/page_loader.h"
#include "platform/html/stylesheet_cache.h"

namespace korvane {
namespace {

// The page's address and the sheet's address. The page links its sheet by the relative path
// data/cache/style_1_common.css, which resolves against kPageUrl to exactly kSheetUrl. Serve
// depends on that match to tell a sheet request from a page request.
constexpr char kPageUrl[] = "http://bbs.example/home.php?mod=space&do=profile";
constexpr char kSheetUrl[] = "http://bbs.example/data/cache/style_1_common.css";

// The anchor sheet has nine rules. It includes the .pf_l li float and the .cl:after rule that
// LargeSheet also appends at its end, so the profile fields flow the same way under both sheets.
const char kSmallSheet[] =
    "body{margin:0;font:12px/1.5 Tahoma,'Microsoft Yahei',Simsun;}\n.pf_l li{float:left;width:300px;}\n"
    ".pipe{margin:0 5px;color:#CCC;}\n.xg1,.xg1 a{color:#999;}\n.xw0{font-weight:400;}\n#nv li{float:left;}\n"
    ".cl:after{content:\".\";display:block;height:0;clear:both;visibility:hidden;}\n.z{float:left;}\n.y{float:right;}\n";

// A sheet of the forum's kind: some 1,400 rules over the classes and ids the
// pages use, nearly all about looks; a few set display, float or visibility.
std::string LargeSheet() {
  // Selectors are drawn mostly from the ids and classes the page's markup carries, so most
  // generated rules have elements to match and the matcher does real work.
  const char* names[] = {"#hd", "#nv", "#um", "#toptb", "#ct", "#ft", "#pt", ".wp", ".bm", ".bm_h", ".bm_c",
                         ".bw0", ".pf_l", ".pbm", ".mbm", ".mbn", ".mt", ".xs2", ".xw0", ".xw1", ".xg1",
                         ".xg2", ".xi2", ".cl", ".z", ".y", ".u_profile", ".mn", ".sd", ".ct2", ".pipe",
                         ".vwmy", ".nvhm", ".tl", ".pg", ".ptm", ".pbn", ".fl", ".ftid", ".tb", ".a", ".cur"};
  // The empty string appears three times, so 3 picks in 12 leave the class or id bare. The rest
  // add a descendant tag, e.g. ".pf_l" + " li".
  const char* tags[] = {"", "", "", " a", " li", " em", " span", " p", " h2", " ul", " img", " strong"};
  const char* looks[] = {"color:#369", "margin:0 5px", "padding:4px 10px", "background:#F2F2F2 url(img/bg.png) repeat-x 0 0",
                         "font:700 14px/1.5 Tahoma", "border-bottom:1px solid #CDCDCD", "width:980px", "height:33px",
                         "line-height:33px", "text-decoration:underline", "overflow:hidden", "zoom:1",
                         "text-align:center", "cursor:pointer", "font-size:12px", "border:none"};
  const char* text[] = {"display:none", "float:left", "float:right", "display:block", "display:inline", "visibility:hidden"};
  // A fixed seed gives the same sheet in every run and every process, so figures from different
  // runs compare like for like.
  std::mt19937 random(20140301);
  // The lambda takes the array by reference, which keeps its length visible to std::size. It
  // returns one entry chosen by the generator.
  auto pick = [&](auto& list) { return list[random() % std::size(list)]; };
  std::string css = "@charset \"gbk\";\n/* common */\n";
  while (css.size() < 100 * 1024) {
    std::string selector = std::string(pick(names)) + pick(tags);
    if (random() % 3 == 0) selector = std::string(pick(names)) + " " + selector;
    if (random() % 4 == 0) selector += ":hover";
    if (random() % 5 == 0) selector += ", " + std::string(pick(names)) + pick(tags);
    std::string body;
    // Each rule gets two to five declarations, n = 2 + (0..3), taken from looks.
    for (unsigned n = 2 + random() % 4; n > 0; --n) body += std::string(pick(looks)) + ";";
    // Text properties on the classes the page does not use, so that the text
    // stays the page's own.
    if (random() % 16 == 0) {
      // The whole selector is replaced, not extended, so about 1 rule in 16 lands on a class
      // absent from the page while carrying a text property.
      selector = ".unused_" + std::to_string(random() % 500) + pick(tags);
      body += pick(text);
    }
    css += selector + "{" + body + "}\n";
  }
  // These are the two layout rules the fields need, also present in kSmallSheet. Placed last, they
  // win any tie of equal specificity with a generated rule.
  return css + ".pf_l li{float:left;width:300px;}\n.cl:after{content:\".\";display:block;visibility:hidden;}\n";
}

// The profile page as the forum serves it (GBK literals).
std::string ProfilePageGbk() {
  // LoadPage receives these bytes as served. The Fixture decodes the same string as GBK for the
  // gumbo case.
  std::string p =
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
      "<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />\n"
      "<title>qorvix的个人资料 - Mossbrook论坛</title>\n"
      "<link rel=\"stylesheet\" type=\"text/css\" href=\"data/cache/style_1_common.css\" />\n"
      "<script type=\"text/javascript\">var STYLEID = '1', IMGDIR = 'static/image/common';</script>\n</head>\n"
      "<body id=\"nv_home\">\n<div id=\"toptb\" class=\"cl\"><div class=\"wp\"><div class=\"z\">"
      "<a href=\"#\">设为首页</a><a href=\"#\">收藏本站</a></div>\n<div id=\"um\" class=\"y\"><p>"
      "<strong class=\"vwmy\"><a href=\"#\">qorvix</a></strong><span class=\"pipe\">|</span><a href=\"#\">消息(2)</a>"
      "<span class=\"pipe\">|</span><a href=\"#\">提醒(5)</a><span class=\"pipe\">|</span><a href=\"#\">退出</a>"
      "<span class=\"pipe\">|</span><a href=\"#\">积分: 30</a><span class=\"pipe\">|</span>"
      "<a href=\"#\">用户组: 新手上路</a></p></div></div></div>\n"
      "<div id=\"hd\"><div class=\"wp\"><h2><a href=\"#\" title=\"Mossbrook论坛\">Mossbrook论坛</a></h2>\n"
      "<div id=\"nv\"><ul>";
  for (const char* item : {"首页", "论坛", "导读", "排行榜", "家园", "帮助"})
    p += std::string("<li><a href=\"#\" hidefocus=\"true\">") + item + "</a></li>";
  p += "</ul></div></div></div>\n<div id=\"pt\" class=\"bm cl\"><div class=\"z\"><a href=\"#\" class=\"nvhm\">"
       "Mossbrook论坛</a> <em>&rsaquo;</em> <a href=\"#\">qorvix</a></div></div>\n"
       "<div id=\"ct\" class=\"ct2 wp cl\"><div class=\"mn\"><div class=\"bm bw0\">\n<div class=\"bm_c u_profile\">\n"
       "<h1 class=\"xs2\">个人资料</h1>\n<h2 class=\"mt\">qorvix<span class=\"xw0\">(UID: 1)</span>\n</h2>\n"
       "<ul class=\"pf_l cl pbm mbm\">\n<li><em>邮箱状态</em>已验证</li>\n<li><em>视频认证</em>未认证</li>\n</ul>\n"
       "<ul class=\"pf_l cl\">\n<li><em class=\"xg2\">个人签名</em>每天都来逛逛</li>\n"
       "<li><em>生日</em>1990 年 1 月 1 日</li>\n<li><em>手机</em>13800000000</li>\n"
       "<li><em>出生地</em>广东省 深圳市</li>\n</ul>\n<h2 class=\"mbn\">活跃概况</h2>\n<ul>\n"
       "<li><em class=\"xg1\">用户组&nbsp;&nbsp;</em><span style=\"color: #000000\"><a href=\"#\" target=\"_blank\">"
       "新手上路</a></span> </li>\n</ul>\n<ul id=\"pbbs\" class=\"pf_l\">\n<li><em>在线时间</em>5 小时</li>\n"
       "<li><em>注册时间</em>2013-5-1 10:00</li>\n<li><em>最后访问</em>2013-5-12 09:30</li>\n"
       "<li><em>注册 IP</em>127.0.0.1</li>\n<li><em>上次访问 IP</em>127.0.0.1</li>\n"
       "<li><em>上次活动时间</em>2013-5-12 10:20</li><li><em>上次发表时间</em>2013-5-12 10:22</li>\n"
       "<li><em>所在时区</em>使用系统默认</li>\n</ul>\n<h2 class=\"mbn\">统计信息</h2>\n"
       "<ul class=\"pf_l cl\">\n<li><em>已用空间</em> 0 B </li>\n</ul>\n</div>\n</div></div>\n"
       "<div class=\"sd\"><div class=\"bm\"><div class=\"bm_h\"><h2>好友</h2></div><div class=\"bm_c\"><ul class=\"ml mls cl\">";
  // Sixty friend entries, each an li holding an img and a p, fill the page with many small
  // elements to style.
  for (int i = 0; i < 60; ++i)
    p += "<li><a href=\"#\" class=\"avt\"><img src=\"static/image/avatar/" + std::to_string(i) +
         ".gif\" /></a><p><a href=\"#\">好友" + std::to_string(i) + "</a></p></li>";
  p += "</ul></div></div></div></div>\n<div id=\"ft\" class=\"wp cl\">\n"
       "<p class=\"xg1\">免责声明：本站内容均由会员发表，不代表本站立场。</p>\n"
       "<p class=\"xg1\">Powered by Mossbrook &copy; 2001-2013 <a href=\"#\">Mossbrook论坛</a></p>\n</div>\n"
       "</body>\n</html>\n";
  return p;
}

// Every input is built once here, so generating the sheet and decoding the page stay outside the
// three benchmarks that call F() before their timed loops.
struct Fixture {
  std::string page = ProfilePageGbk();
  std::string utf8Page = DecodeToUtf8(page, "gbk");
  std::string large = LargeSheet();
  std::string small = kSmallSheet;
};

// A function-local static is built on the first call and then shared by every benchmark in the
// process.
const Fixture& F() {
  static Fixture f;
  return f;
}

// A fetcher with no network behind it. Every request succeeds with status 200, the sheet URL gets
// the given sheet, and any other URL gets the page bytes.
net::Response Serve(const net::Request& r, const std::string& sheet) {
  net::Response response;
  response.ok = true;
  response.status = 200;
  response.effectiveUrl = r.url;
  response.rawHeaders = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
  // Comparing a std::string with a const char* compares the characters, so only the exact absolute
  // sheet address selects the sheet.
  const std::string& body = r.url == kSheetUrl ? sheet : F().page;
  response.body.assign(body.begin(), body.end());
  return response;
}

void Run(benchmark::State& state, const std::string& sheet, bool coldSheet) {
  // Both sheets are served from the same kSheetUrl. Clearing the cache before the loop drops
  // whatever an earlier benchmark left in it, so the warm case parses its own sheet on the first
  // iteration and keeps it after that.
  ClearStylesheetCache();
  // The lambda captures sheet by reference, which is safe to rely on because sheet is a member of
  // the static Fixture and outlives the loop.
  const Fetcher fetch = [&sheet](const net::Request& r) { return Serve(r, sheet); };
  for (auto _ : state) {
    // In the cold case every iteration fetches and parses the sheet again.
    if (coldSheet) ClearStylesheetCache();
    LoadedPage page = LoadPage(kPageUrl, LoadLimits{}, fetch, [] { return false; });
    const Text& text = page.top->InnerText();
    benchmark::DoNotOptimize(text.data());
    // The fields flow inline (floated) and the text is the page's own.
    if (text.find("2013-5-12 10:20上次发表时间") == Text::npos || text.find("免责声明") == Text::npos) {
      state.SkipWithError("the page text is not the page");
      // SkipWithError does not end the loop by itself, so the break is needed to stop timing a
      // wrong result.
      break;
    }
  }
  // The counter reports about 100 for the large sheet and under 1 for the small one, so each row
  // names the sheet it measured.
  state.counters["sheet_KB"] = static_cast<double>(sheet.size()) / 1024;
}

void BM_ProfileLargeSheet(benchmark::State& state) { Run(state, F().large, false); }
BENCHMARK(BM_ProfileLargeSheet)->Unit(benchmark::kMillisecond);

void BM_ProfileLargeSheetCold(benchmark::State& state) { Run(state, F().large, true); }
BENCHMARK(BM_ProfileLargeSheetCold)->Unit(benchmark::kMillisecond);

void BM_ProfileSmallSheet(benchmark::State& state) { Run(state, F().small, false); }
BENCHMARK(BM_ProfileSmallSheet)->Unit(benchmark::kMillisecond);

// Gumbo's parse of the UTF-8 copy held in memory, with no fetch, no sheet and no text extraction.
void BM_ProfileGumboParse(benchmark::State& state) {
  for (auto _ : state) {
    GumboOutput* output = gumbo_parse(F().utf8Page.c_str());
    benchmark::DoNotOptimize(output);
    // gumbo_parse uses the default options, so they are passed back here. Freeing the tree each
    // iteration keeps memory flat across iterations.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
}
BENCHMARK(BM_ProfileGumboParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane


