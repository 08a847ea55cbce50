#pragma once
// The innerText of a page over its computed text styles, in the shape the
// program's scrapers were written against: the text a classic desktop
// browser engine gave for the forum's pages. UTF-8 in and out; the caller
// converts to GBK.

#include <string>

#include "platform/html/page_tree.h"

namespace korvane {

// The text of the element at `root` and everything below it.
std::string InnerTextUtf8(const PageTree& tree, std::int32_t root);

}  // namespace korvane
