#pragma once
// The innerText of an element over its computed styles, in the shape the
// program's scrapers were written against: the text a classic desktop
// browser engine gave for the forum's pages. UTF-8 in and out; the caller
// converts to GBK.

#include <string>

#include <litehtml/litehtml.h>

namespace korvane {

std::string InnerTextUtf8(const litehtml::element::ptr& root);

}  // namespace korvane
