#pragma once
// The character set a page declares: the Content-Type header first, then a
// <meta> tag near the top of the page. One sniffer for every reader of pages
// (the page fetch and the document engine), so that a page is decoded the
// same way wherever it is read.

#include <string_view>

#include "platform/text/text.h"

namespace korvane::net {

// Lower case ("utf-8", "gbk", ...); empty when the page declares none.
// `rawHeaders` as Response::rawHeaders holds them.
Text DeclaredCharset(std::string_view rawHeaders, std::string_view body);
// The charset parameter of the last Content-Type header (after redirects the
// last answer's); empty when it has none.
Text HeaderCharset(std::string_view rawHeaders);

bool IsUtf8Name(std::string_view charset);

// The charset a page's body is in: "utf-8" when it begins with a UTF-8
// byte-order mark, else the one it declares; empty when neither.
Text PageCharset(std::string_view rawHeaders, const ByteSet& body);

// A page's body as the program's GBK Text, up to its first zero byte: a body
// in UTF-8 (by its mark or its declaration) converted, any other as it stands.
// `assumedCharset` stands for a body that declares none: an answer to a form
// is in the charset of the page that held the form.
Text PageBodyText(std::string_view rawHeaders, const ByteSet& body, std::string_view assumedCharset = {});

}  // namespace korvane::net
