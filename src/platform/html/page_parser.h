#pragma once
// Pages are parsed in a process of their own, the page parser
// (korvane-page-parser), under limits the kernel enforces: whatever a page
// makes the HTML parser do, crash, spin or take memory, ends that process and
// fails the page, never the program. The parser answers with the page's tree
// (page_wire.h), which the program reads as outside input (PageTree::Read)
// and holds to its own bounds.
//
// One parser serves page after page: starting a process costs several times
// the parse of a small page. After any failure it is killed and reaped, and
// the next page starts a new one. Pages are parsed one at a time, so that one
// parser's memory is all the parsing takes.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/html/page_tree.h"
#include "platform/html/parser_process.h"

namespace korvane {

struct PageParserOptions : ParserLimits {
  // The parser executable; empty for DefaultPageParser().
  std::string executable;
  // Trees whose elements nest deeper than this, templates and what they
  // hold included, are refused: no page needs more, and a tree as deep as a
  // few megabytes can make is not kept.
  int maxDepth = 512;
  // Nodes of one tree: a thread page of 2,000 long posts has some 200,000,
  // and the parser's memory holds it to about 2.5 million.
  std::size_t maxNodes = 4'000'000;
};

struct PageParse {
  std::unique_ptr<PageTree> tree;  // when `failure` is empty and not cancelled
  std::string failure;             // why there is none, for the log; empty when called off
  bool cancelled = false;
};

// `cancelled` is asked every few milliseconds while the page is parsed, and
// while another page's parse is waited for; a parse called off kills the
// parser.
PageParse ParsePage(std::string_view utf8Html, const PageParserOptions& options,
                    const std::function<bool()>& cancelled = {});

// The parser beside the program (the build tree), or else in ../lib/korvane/
// from there (the install tree); the first of them when neither exists, so
// that a page's failure names where it was sought; empty when the program's
// own folder is unknown.
std::string DefaultPageParser();
// For programs that are neither in the build tree's program folder nor
// installed: the tests and the benchmarks.
void SetDefaultPageParser(std::string executable);

}  // namespace korvane
