#pragma once
// The conversion of a fetched page or stylesheet to the UTF-8 that the parser
// wants. What charset a page declares is net::DeclaredCharset's to say. The
// forum serves GBK, and a page that says nothing is taken as GBK, as the
// program's system code page would.

#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace korvane {

// The label of a leading @charset "...";, lower case; empty when none.
Text CharsetFromCss(std::string_view css);

// Converts `bytes` in the charset `label` to UTF-8. A UTF-8 byte-order mark
// wins over the label; an empty or unknown label means GBK. Bytes that are not
// valid in the charset become "?".
std::string DecodeToUtf8(std::string_view bytes, std::string_view label);

}  // namespace korvane
