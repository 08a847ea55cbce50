#pragma once
// The page parser's one job: HTML in, the page's tree out, in the form the
// program reads (page_wire.h).

#include <string>
#include <string_view>

namespace korvane {

// Parses `utf8Html` and appends its tree to `answer` (without the size that
// goes before it on the socket). The parser's memory is released before it
// returns. One thread at a time: the parser's memory is one for the process.
void WritePageTree(std::string_view utf8Html, std::string& answer);

}  // namespace korvane
