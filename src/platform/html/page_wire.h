#pragma once
// What passes between the program and its page parser (korvane-page-parser),
// both ways over one socket: the parser reads pages and answers each with
// the page's tree. Both ends are built together, so integers go in the
// machine's own order; the program still reads an answer as outside input,
// since a parser that went wrong may send anything.
//
//   request:  u64 size, then that many bytes of UTF-8 HTML
//   answer:   u64 size, then that many bytes:
//             "KVPT", u32 node count, the nodes in document order (pre-order)
//   node:     u8 kind, u32 parent (kNoParent for the first node, the root
//             element; otherwise an element or template node open above it)
//     Element, Template:  string tag (lower case), u32 attribute count,
//                         that many (string name, string value)
//     Text:               string text
//     Other:              nothing (comments, CDATA)
//   string:   u32 length, that many bytes, a zero byte not counted in the
//             length (so that the program can hand the bytes out as C
//             strings where it reads them)

#include <cstdint>
#include <string_view>

namespace korvane::page_wire {

inline constexpr std::string_view kMagic = "KVPT";
inline constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;

enum class NodeKind : std::uint8_t { Element = 1, Template = 2, Text = 3, Other = 4 };

// The parser's own bound on a request: above the program's largest page
// once it is converted to UTF-8.
inline constexpr std::uint64_t kMaxRequestBytes = 64u << 20;

// How the parser ends when a page takes more memory than it was given.
inline constexpr int kOutOfMemoryExit = 100;

}  // namespace korvane::page_wire
