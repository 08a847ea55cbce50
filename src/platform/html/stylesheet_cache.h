#pragma once
// Stylesheets fetched and parsed once per run: the forum links the same few
// sheets from every page, and the viewers reload pages every few minutes.
// Only sheets that were fetched are kept, so one that failed is tried again
// by the next page. What is kept is the parsed form, which holds only the
// rules the page text depends on, not the sheet's text.

#include <memory>

#include "platform/html/css_stylesheet.h"
#include "platform/text/text.h"

namespace korvane {

// The sheet at `url` when it was stored before, else null.
std::shared_ptr<const css::StyleSheet> FindCachedStylesheet(const Text& url);
// Keeps a sheet for the rest of the run; the oldest goes when the cache is full.
void StoreStylesheet(const Text& url, std::shared_ptr<const css::StyleSheet> sheet);
void ClearStylesheetCache();

}  // namespace korvane
