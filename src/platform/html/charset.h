#pragma once
// The character set of a fetched page or stylesheet and its conversion to the
// UTF-8 that the parser wants. The forum serves GBK, and a page that says
// nothing is taken as GBK, as the program's system code page would.

#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace korvane {

// The charset parameter of the last Content-Type header, lower case; empty
// when there is none.
Text CharsetFromHeaders(std::string_view rawHeaders);

// The charset a page declares in a <meta> tag within its first 4096 bytes
// (<meta charset=...> or http-equiv Content-Type), lower case; empty when none.
Text CharsetFromMeta(std::string_view body);

// The label of a leading @charset "...";, lower case; empty when none.
Text CharsetFromCss(std::string_view css);

// Converts `bytes` in the charset `label` to UTF-8. A UTF-8 byte-order mark
// wins over the label; an empty or unknown label means GBK. Bytes that are not
// valid in the charset become "?".
std::string DecodeToUtf8(std::string_view bytes, std::string_view label);

}  // namespace korvane
