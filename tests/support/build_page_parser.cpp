// Test and benchmark programs are neither beside the page parser in the
// build tree nor installed: each one that loads pages is told where the build
// put it before it loads the first. (Its build adds KORVANE_PAGE_PARSER.)

#include "platform/html/page_parser.h"

namespace {

const bool kParserSet = [] {
  korvane::SetDefaultPageParser(KORVANE_PAGE_PARSER);
  return true;
}();

}  // namespace
