#pragma once
// Stylesheets fetched once per run: the forum links the same few sheets from
// every page, and the viewers reload pages every few minutes. Only sheets that
// were fetched are kept, so one that failed is tried again by the next page.

#include <optional>
#include <string>

#include "platform/text/text.h"

namespace korvane {

// The UTF-8 text of the sheet at `url`, when it was stored before.
std::optional<std::string> FindCachedStylesheet(const Text& url);
// Keeps a sheet for the rest of the run; the oldest goes when the cache is full.
void StoreStylesheet(const Text& url, std::string utf8Css);
void ClearStylesheetCache();

}  // namespace korvane
