#pragma once
// Resolving the addresses a page refers to (stylesheets, frames, <base>)
// against the page's own address, the way a browser does (RFC 3986, 5.2).

#include <string_view>

#include "platform/text/text.h"

namespace korvane {

// `reference` resolved against the absolute address `base`. Leading and
// trailing blanks of the reference are ignored, as HTML attribute URLs are.
Text ResolveUrl(std::string_view base, std::string_view reference);

// The address without its "#fragment": what is actually requested.
Text WithoutFragment(std::string_view url);

// The scheme in lower case ("http"), empty when the text has none.
Text UrlScheme(std::string_view url);

}  // namespace korvane
