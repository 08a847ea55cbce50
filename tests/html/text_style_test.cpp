// The cascade behind the page text: which rules reach an element, which of
// them wins, and what the text makes of the result. Each case is a small
// page with its own <style>; the sheets it imports come from a made-up web.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/html/page_render.h"

namespace korvane {
namespace {

// One text case: a name for the failure message, the CSS for the page's <style>, the body markup,
// and the expected inner text.
struct Case {
  const char* name;
  const char* css;
  const char* body;
  const char* text;  // GBK, as the program reads it
};

// Wraps css and body in a page whose <meta> declares UTF-8 and converts the GBK literals to UTF-8
// to match. Stylesheets are fetched from web, and an address not in it gives an empty sheet. The
// page address puts relative imports under /forum/.
Text TextOf(const std::string& css, const std::string& body, const std::map<Text, std::string>& web = {}) {
  const std::string html =
      "<html><head><meta charset=\"utf-8\"><style>" + css + "</style></head><body>" + body + "</body></html>";
  const StylesheetSource source = [&web](const Text& url) {
    auto it = web.find(url);
    return it == web.end() ? std::string() : it->second;
  };
  return RenderPage(GbkToUtf8(html), "http://bbs.example/forum/page.html", source).innerText;
}

// Runs each case with no imported sheets and names the failing one in the message.
void Check(const Case* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(TextOf(cases[i].css, cases[i].body), cases[i].text) << cases[i].name;
  }
}

// Blocks are joined by "\r\n". For example, nth-child(2n+1) hides items 1, 3 and 5, leaving
// "二\r\n四".
TEST(TextStyleSelectors, MatchAsABrowserMatches) {
  const Case cases[] = {
      {"nth-child", "li:nth-child(2n+1) { display: none }", "<ul><li>一<li>二<li>三<li>四<li>五</ul>", "二\r\n四"},
      {"nth-last-of-type", "li:nth-last-of-type(-n+2) { display: none }", "<ul><li>一<li>二<li>三</ul>", "一"},
      {"not", "p:not(.keep, #k) { display: none }", "<p>甲<p class=keep>乙<p id=k>丙", "乙\r\n丙"},
      {"adjacent and general siblings", "h2 + p, h2 ~ div { display: none }",
       "<p>一</p><h2>二</h2><p>三</p><p>四</p><div>五</div>", "一\r\n二\r\n四"},
      {"general siblings, not their children", ".a ~ p { display: none }",
       "<div><p>一<p class=a>二<div><p>三<p>四</div><p>五</div>", "一\r\n二\r\n三\r\n四"},
      {"a list inside a nested :not", "p:not(:not(.a, .b)) { display: none }", "<p class=a>甲<p class=b>乙<p>丙",
       "丙"},
      {"attribute, case folded on request", "[type=\"HIDDEN\" i], [title=\"A\"] { display: none }",
       "<span type=hidden>甲</span><span title=a>乙</span>", "乙"},
      {"the root is nobody's first child", "html:first-child, :root:last-child { display: none }", "<p>正文</p>",
       "正文"},
      {"escapes in names and strings", ".a\\:b, [title=\"\\5927\"] { display: none }",
       "<i class=\"a:b\">甲</i><i title=\"大\">乙</i><i>丙</i>", "丙"},
      {"a list with one bad selector is dropped whole", "p, p::marker, p:blah { display: none }", "<p>留</p>",
       "留"},
      {"dynamic states never hold", "a:hover, a:focus, a:visited, a:active { display: none }",
       "<a href=\"#\">链接</a>", "链接"},
      {":link is a link with an address", "a:link { display: none }", "<a href=\"#\">甲</a><a name=x>乙</a>", "乙"},
  };
  Check(cases, std::size(cases));
}

TEST(TextStyleCascade, PicksTheWinnerAsABrowserDoes) {
  // In "adjacent and general siblings" earlier in this file, h2 + p hides only 三, the p straight
  // after the h2, so 四 stays. In "general siblings, not their children", the <div> closes the open
  // <p>, so 三 and 四 sit inside a sibling and are not matched themselves.
  const Case cases[] = {
      {"later of equal weight", ".x { display: none } .x { display: inline }", "<span class=x>显</span>", "显"},
      {"more specific over later", "#a span { display: none } span.x { display: inline }",
       "<div id=a><span class=x>隐</span>显</div>", "显"},
      {"important over specific", ".x { display: none !important } #a .x { display: inline }",
       "<div id=a><span class=x>隐</span>显</div>", "显"},
      {"style attribute over the sheet", ".x { display: none }", "<span class=x style=\"display:inline\">显</span>",
       "显"},
      {"important sheet over style attribute", ".x { display: none ! important }",
       "<span class=x style=\"display:inline\">隐</span>显", "显"},
      {"important style attribute over important sheet", ".x { display: none !important }",
       "<span class=x style=\"display:inline !important\">显</span>", "显"},
      {"a value that is not valid is ignored", ".x { display: none; display: bogus; display: block flow }",
       "<span class=x>隐</span>显", "显"},
      {"later in one rule wins", ".x { white-space: pre; white-space: inherit }", "<p class=x>甲\n乙</p>", "甲 乙"},
      {"inherit, initial and unset", ".p { white-space: pre } .i { white-space: initial } .u { white-space: unset }",
       "<div class=p><span class=i>甲\n乙</span><span class=u>\n丙</span></div>", "甲 乙\r\n丙"},
      {"display is not inherited unless asked", ".b { display: block } .h { display: inherit }",
       "<span class=b>甲<span>乙</span><i class=h>丙</i></span>", "甲乙\r\n丙"},
      {"visibility comes back below a hidden box", ".g { visibility: hidden } .v { visibility: visible }",
       "<p class=g>隐<span class=v>显</span></p>", "显"},
      {"properties and keywords in any case", ".x { DISPLAY: None }", "<span class=x>隐</span>显", "显"},
  };
  // In "a value that is not valid is ignored", neither "bogus" nor "block flow" is taken, so
  // display: none stays and the span is hidden.
  Check(cases, std::size(cases));
}

TEST(TextStyleCascade, PositionedBoxesAreBlocksAndFloatsFlowInline) {
  // absolute and fixed boxes break the line as blocks do; fixed overrides float; a float, even one
  // with display: block, stays in the line; relative changes nothing.
  const Case cases[] = {
      {"absolute", "", "<p>前<span style=\"position:absolute\">中</span>后</p>", "前\r\n中\r\n后"},
      {"fixed beats float", "", "<p>前<span style=\"position:fixed;float:left\">中</span>后</p>", "前\r\n中\r\n后"},
      {"float", "", "<p>前<span style=\"display:block;float:left\">中</span>后</p>", "前中后"},
      {"relative stays in flow", "", "<p>前<span style=\"position:relative\">中</span>后</p>", "前中后"},
  };
  Check(cases, std::size(cases));
}

TEST(TextStyleMedia, OnlyRulesForThisScreenApply) {
  // The engine stands for a 1024 x 768 screen.
  const Case cases[] = {
      {"print", "@media print { .x { display: none } }", "<i class=x>显</i>", "显"},
      {"not print", "@media not print { .x { display: none } }", "<i class=x>隐</i>", ""},
      {"only screen, landscape", "@media only screen and (orientation: landscape) { .x { display: none } }",
       "<i class=x>隐</i>", ""},
      {"min-width in em", "@media screen and (min-width: 64em) { .x { display: none } }", "<i class=x>隐</i>", ""},
      {"too narrow", "@media (max-width: 1000px) { .x { display: none } }", "<i class=x>显</i>", "显"},
      {"one query of a list", "@media handheld, screen { .x { display: none } }", "<i class=x>隐</i>", ""},
      {"a feature not known", "@media (hover: hover) { .x { display: none } }", "<i class=x>显</i>", "显"},
      {"nested", "@media screen { @media print { .x { display: none } } }", "<i class=x>显</i>", "显"},
      {"a style element for print", "", "<style media=print>.x { display: none }</style><i class=x>显</i>", "显"},
  };
  Check(cases, std::size(cases));
}

TEST(TextStyleSheets, ImportsComeFirstAndResolveAgainstTheirSheet) {
  const std::map<Text, std::string> web = {
      {"http://bbs.example/forum/css/a.css", "@import \"parts/b.css\"; .a { display: none }"},
      {"http://bbs.example/forum/css/parts/b.css", ".b { display: none } .own { display: none }"},
      {"http://bbs.example/forum/late.css", ".late { display: none }"},
  };
  // The page's own rule comes after the imported ones and wins over them.
  EXPECT_EQ(TextOf("@import url(css/a.css); .own { display: inline }",
                   "<i class=a>甲</i><i class=b>乙</i><i class=own>丙</i>", web),
            "丙");
  // An @import after a rule is void.
  EXPECT_EQ(TextOf(".x { color: red } @import \"late.css\";", "<i class=late>显</i>", web), "显");
}

TEST(TextStyleSheets, BrokenCssLosesOnlyWhatIsBroken) {
  // The stray "}" swallows the .x rule after it, so only .y hides 乙. An unended comment hides the
  // .x rule inside it. A string cut by a line end ends the .x declaration, and .y still applies.
  // Unknown at-rules are skipped with their blocks.
  const Case cases[] = {
      {"a block cut off at the end still applies", ".x { display: none", "<i class=x>隐</i>显", "显"},
      {"a stray brace takes the next rule with it", "} .x { display: none } .y { display: none }",
       "<i class=x>甲</i><i class=y>乙</i>", "甲"},
      {"a comment that never ends", ".y { display: none } /* .x { display: none }", "<i class=x>甲</i><i class=y>乙</i>",
       "甲"},
      {"a string cut by a line end ends there", ".x { content: \"a\n; display: none } .y { display: none }",
       "<i class=x>甲</i><i class=y>乙</i><i>丙</i>", "丙"},
      {"unknown at-rules and their blocks", "@font-face { font-family: x; } @supports (x) { .x { color: red } }"
                                            " .y { display: none }",
       "<i class=x>甲</i><i class=y>乙</i>", "甲"},
  };
  Check(cases, std::size(cases));
}

TEST(TextStyleTables, MisplacedTablePartsGetTheBoxesTheyNeed) {
  const Case cases[] = {
      // Cells outside a row share one anonymous row: a line of their own.
      {"cells in a div", ".c { display: table-cell }",
       "<div>前 <span class=c>甲</span> <span class=c>乙</span> 后</div>", "前\r\n甲乙\r\n后"},
      // Words directly in a row get an anonymous cell; the blanks around
      // the row's cells are not part of the text.
      {"words in a row", ".r { display: table-row } .c { display: table-cell }",
       "<div class=r> 甲 乙 <span class=c>丙</span> </div>", "甲 乙 丙"},
      {"real tables are left as they are", "", "<table><tr><td>甲</td> <td>乙</td></tr><tr><td>丙</td></tr></table>",
       "甲乙\r\n丙"},
  };
  Check(cases, std::size(cases));
}

TEST(TextStyleLimits, ALongChainOfDescendantSelectorsOverADeepPageIsCheap) {
  // Tried ancestor by ancestor this would take longer than the test run.
  std::string css = ".none";
  // A selector of .none followed by forty descendant "div" steps, over 400 nested divs with no
  // .none ancestor, so nothing matches and the text stays.
  for (int i = 0; i < 40; ++i) css += " div";
  css += " { display: none }";
  std::string body;
  for (int i = 0; i < 400; ++i) body += "<div>";
  body += "深";
  EXPECT_EQ(TextOf(css, body), "深");
}

}  // namespace
}  // namespace korvane
