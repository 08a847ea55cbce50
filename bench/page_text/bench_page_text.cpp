// Page text of a 300 KB GBK forum list page with its stylesheet.
//   BM_EnginePageText: our engine, from the fetched bytes to the GBK text
//                      (charset, parse, cascade, text walk), sheet cached as
//                      in a running program;
//   BM_GumboParse:     gumbo's bare parse of the same page (UTF-8), the floor
//                      the engine's time is read against;
//   BM_W3mDump, BM_LynxDump: "w3m -dump" and "lynx -dump" of the page file,
//                      process start included, where they are installed.

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/html/charset.h"
#include "platform/html/page_loader.h"
#include "platform/html/stylesheet_cache.h"

namespace korvane {
namespace {

// LoadPage is asked for this address, and the stylesheet link in the page resolves against it;
// Serve answers every address but kSheetUrl with the page itself.
constexpr char kPageUrl[] = "http://bbs.example/forum.php?mod=guide&view=new";
// The page's relative href "data/cache/style_1_common.css" resolves against kPageUrl to exactly
// this string, which is the only address Serve answers with the stylesheet.
constexpr char kSheetUrl[] = "http://bbs.example/data/cache/style_1_common.css";

// The ".hidden" rule (display: none) is what the text check in BM_EnginePageText leans on: each
// row's hidden span must drop out of the page text.
const char kStylesheet[] = R"css(
body, ul, li, p, h1, h2, h3, dl, dd, dt { margin: 0; padding: 0; }
#toptb .y { float: right; } #toptb .z { float: left; }
#nv li { float: left; height: 33px; } #nv li a { padding: 0 15px; }
.pf_l li { float: left; width: 300px; } .cl:after { content: "."; display: block; height: 0; clear: both; visibility: hidden; }
.bm_h .o { float: right; } .tl th, .tl td { padding: 5px 0; } .tl .by { width: 105px; } .tl .num { width: 60px; }
.tl .by cite, .tl .by em { display: block; } .xg1, .xg1 a { color: #999; } .xi2 { color: #369; }
.hidden, .dnone { display: none; } #scrolltop { visibility: hidden; }
.pg { float: right; } .pg a, .pg strong { float: left; padding: 0 8px; } #ft { clear: both; }
)css";

// A guide list as the forum renders it: bar, navigation, 400 thread rows,
// pager and footer. The literals are GBK already (the sources are compiled
// with a GB18030 execution charset), so this is the page as served.
std::string ForumListPageGbk() {
  // Serve's header names no charset, so the meta tag here is the only place in the served bytes
  // that says GBK.
  std::string p =
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />\n"
      "<title>最新发表 - 导读 - Mossbrook论坛</title>\n"
      "<link rel=\"stylesheet\" type=\"text/css\" href=\"data/cache/style_1_common.css\" />\n"
      "<script type=\"text/javascript\">var STYLEID = '1', IMGDIR = 'static/image/common', "
      "forum_uid = '1';</script>\n</head>\n<body id=\"nv_forum\">\n"
      "<div id=\"toptb\" class=\"cl\"><div class=\"z\"><a href=\"#\">设为首页</a><a href=\"#\">收藏本站</a></div>\n"
      "<div class=\"y\"><a href=\"#\">小明</a><span class=\"pipe\">|</span><a href=\"#\">消息(2)</a>"
      "<span class=\"pipe\">|</span><a href=\"#\">提醒(5)</a><span class=\"pipe\">|</span>"
      "<a href=\"#\">积分: 1234</a><span class=\"pipe\">|</span><a href=\"#\">用户组: 中级会员</a>"
      "<span class=\"pipe\">|</span><a href=\"#\">退出</a></div></div>\n"
      "<div id=\"nv\"><ul>\n";
  for (const char* item : {"首页", "论坛", "导读", "排行榜", "家园", "帮助"})
    p += std::string("  <li><a href=\"#\" hidefocus=\"true\">") + item + "</a></li>\n";
  p += "</ul></div>\n<div id=\"ct\" class=\"wp cl\"><div class=\"bm bmw\">\n"
       "<div class=\"bm_h cl\"><span class=\"o\"><a href=\"#\">收起/展开</a></span><h2>最新发表</h2></div>\n"
       "<div class=\"bm_c\"><table cellspacing=\"0\" cellpadding=\"0\" class=\"tl\">\n"
       "<tr><th>标题</th><td class=\"by\">版块</td><td class=\"by\">作者</td>"
       "<td class=\"num\">回复/查看</td><td class=\"by\">最后发表</td></tr>\n";
  // Row numbers vary with i so no two rows read alike: for i = 5 the id is 100005, the date
  // 2014-3-6, replies 5*3%97 = 15, views 5*17%997 = 85 and the last post at 08:15.
  for (int i = 0; i < 400; ++i) {
    const std::string id = std::to_string(100000 + i);
    p += "<tbody id=\"normalthread_" + id + "\">\n<tr>\n"
         "<th class=\"common\"><a href=\"thread-" + id + "-1-1.html\" target=\"_blank\" class=\"xst\">"
         "关于论坛第" + std::to_string(i) + "期活动的讨论与建议，欢迎大家踊跃参与</a>&nbsp;"
         "<span class=\"tps\">&nbsp;...<a href=\"#\">2</a><a href=\"#\">3</a></span>"
         "<img src=\"static/image/filetype/common.gif\" alt=\"attachment\" title=\"附件\" align=\"absmiddle\" />"
         "<span class=\"hidden\">隐藏的说明文字</span></th>\n"
         "<td class=\"by\"><a href=\"forum-2-1.html\" target=\"_blank\">灌水乐园</a></td>\n"
         "<td class=\"by\"><cite><a href=\"space-uid-" + id + ".html\" c=\"1\">会员" + id + "</a></cite>"
         "<em><span>2014-3-" + std::to_string(1 + i % 28) + "</span></em></td>\n"
         "<td class=\"num\"><a href=\"#\" class=\"xi2\">" + std::to_string(i * 3 % 97) + "</a><em>" +
         std::to_string(i * 17 % 997) + "</em></td>\n"
         "<td class=\"by\"><cite><a href=\"#\" c=\"1\">回复者" + std::to_string(i % 50) + "</a></cite>"
         "<em><a href=\"#\">2014-3-9 08:" + std::to_string(10 + i % 50) + "</a></em></td>\n"
         "</tr>\n</tbody>\n";
  }
  // The footer's disclaimer comes last in the body, so finding it in the text shows the page was
  // read to its end.
  p += "</table></div></div>\n<div class=\"pg\"><strong>1</strong><a href=\"#\">2</a><a href=\"#\">3</a>"
       "<a href=\"#\" class=\"nxt\">下一页</a></div>\n</div>\n"
       "<div id=\"ft\" class=\"wp cl\"><p>免责声明：本站内容由会员发表，与本站立场无关</p></div>\n"
       "<div id=\"scrolltop\"><a title=\"返回顶部\">返回顶部</a></div>\n"
       "<script type=\"text/javascript\">_attachEvent(window, 'scroll', function () { showTopLink(); });</script>\n"
       "</body>\n</html>\n";
  return p;
}

// Built once, it holds the GBK page as served, a UTF-8 copy for gumbo, and a file on disk for the
// text-mode browsers.
struct Fixture {
  Fixture() {
    gbkPage = ForumListPageGbk();
    // gumbo takes UTF-8 only, so it gets the decoded copy and its figure leaves out the charset
    // step the engine pays.
    utf8Page = DecodeToUtf8(gbkPage, "gbk");
    file = "/tmp/korvane_bench_page_text.html";
    // A fixed path, overwritten on every run; the dumps read this file, not the strings.
    std::ofstream(file, std::ios::binary) << gbkPage;
  }
  std::string gbkPage, utf8Page, file;
};

// A function-local static: the fixture is built on the first call and shared by every benchmark
// after it.
const Fixture& F() {
  static Fixture f;
  return f;
}

// Answers each request LoadPage makes without a network, with a 200 and the requested address as
// the effective one.
net::Response Serve(const net::Request& r) {
  net::Response response;
  response.ok = true;
  response.status = 200;
  response.effectiveUrl = r.url;
  response.rawHeaders = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
  // The temporary string for the sheet lives on through the const reference until the function
  // returns.
  const std::string& body = r.url == kSheetUrl ? std::string(kStylesheet) : F().gbkPage;
  response.body.assign(body.begin(), body.end());
  return response;
}

void BM_EnginePageText(benchmark::State& state) {
  // Cleared once, before the loop: the first iteration fetches and parses the sheet, and later
  // ones find it cached.
  ClearStylesheetCache();
  std::size_t textBytes = 0;
  for (auto _ : state) {
    // The callback returning false never asks the load to stop.
    LoadedPage page = LoadPage(kPageUrl, LoadLimits{}, Serve, [] { return false; });
    textBytes = page.top->InnerText().size();
    benchmark::DoNotOptimize(textBytes);
    // A page read wrongly (lost characters, hidden rows shown) is no figure.
    const Text& text = page.top->InnerText();
    // The visible text holds no '?', so one stands for a character lost in conversion; the hidden
    // span's text showing up means the cascade was not applied.
    if (text.find("免责声明") == Text::npos || text.find("隐藏的说明文字") != Text::npos ||
        text.find('?') != Text::npos) {
      state.SkipWithError("the page text is not the page");
      break;
    }
  }
  // The page size in KiB, beside the text size of the last iteration, shows how much of the page
  // is markup.
  state.counters["page_KB"] = static_cast<double>(F().gbkPage.size()) / 1024;
  state.counters["text_KB"] = static_cast<double>(textBytes) / 1024;
}
BENCHMARK(BM_EnginePageText)->Unit(benchmark::kMillisecond);

void BM_GumboParse(benchmark::State& state) {
  for (auto _ : state) {
    // The parse and the freeing of its tree are both inside the timed loop.
    GumboOutput* output = gumbo_parse(F().utf8Page.c_str());
    benchmark::DoNotOptimize(output);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
}
BENCHMARK(BM_GumboParse)->Unit(benchmark::kMillisecond);

// A text-mode browser's dump of the page file, process start included.
void Dump(benchmark::State& state, const std::string& command, const char* missing) {
  std::size_t textBytes = 0;
  for (auto _ : state) {
    // popen runs the command through the shell, so starting the shell and the browser is timed
    // with each dump.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
      state.SkipWithError("the dump could not be started");
      break;
    }
    char buffer[65536];
    textBytes = 0;
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) textBytes += n;
    // A missing browser makes the shell exit nonzero with no output; either case skips the
    // benchmark with the install hint, not a bogus figure.
    if (pclose(pipe) != 0 || textBytes == 0) {
      state.SkipWithError(missing);
      break;
    }
  }
  state.counters["text_KB"] = static_cast<double>(textBytes) / 1024;
}

void BM_W3mDump(benchmark::State& state) {
  // -T, -I and -O tell w3m the page is HTML in GBK and to write GBK; stderr is discarded so only
  // the text is counted.
  Dump(state, "w3m -dump -T text/html -I GBK -O GBK " + F().file + " 2>/dev/null",
       "w3m is not installed (apt-get install w3m)");
}
BENCHMARK(BM_W3mDump)->Unit(benchmark::kMillisecond);

void BM_LynxDump(benchmark::State& state) {
  // -nolist leaves out lynx's list of link addresses, keeping its output to the page text like the
  // others.
  Dump(state, "lynx -dump -nolist -assume_charset=GBK -display_charset=GBK " + F().file + " 2>/dev/null",
       "lynx is not installed (apt-get install lynx)");
}
BENCHMARK(BM_LynxDump)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane

