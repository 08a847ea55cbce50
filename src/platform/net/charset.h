#pragma once
// The character set a page declares: the Content-Type header first, then a
// <meta> tag near the top of the page.

#include <string_view>

#include "platform/text/text.h"

namespace korvane::net {

// Lower case ("utf-8", "gbk", ...); empty when the page declares none.
// `rawHeaders` as Response::rawHeaders holds them.
Text DeclaredCharset(std::string_view rawHeaders, std::string_view body);

bool IsUtf8Name(std::string_view charset);

}  // namespace korvane::net
