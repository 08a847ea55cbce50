#pragma once
// Our user-agent stylesheet: only what decides the page text (display,
// white-space, visibility). The page's own sheets come after it in the
// cascade, as a browser's do; nothing here is about looks.

namespace korvane {

inline constexpr char kUserAgentCss[] = R"css(
html, body, address, blockquote, center, dd, dir, div, dl, dt, fieldset, form,
frameset, h1, h2, h3, h4, h5, h6, hr, menu, ol, p, ul, pre, xmp, listing,
plaintext, article, aside, details, figcaption, figure, footer,
header, hgroup, main, nav, section, summary, legend, optgroup, option
  { display: block; }
li { display: list-item; }
head, script, style, title, meta, link, base, noscript, noframes, template, area, map,
param, datalist, input[type="hidden"], [hidden]
  { display: none; }
table { display: table; }
caption { display: table-caption; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; }
col { display: table-column; }
colgroup { display: table-column-group; }
img, input, button, select, textarea, iframe, object, embed { display: inline-block; }
pre, xmp, listing, plaintext { white-space: pre; }
textarea { white-space: pre-wrap; }
nobr { white-space: nowrap; }
)css";

}  // namespace korvane
