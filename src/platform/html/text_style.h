#pragma once
// The few computed properties that decide a page's text, and the declared
// values the cascade picks from. Every other property of a stylesheet is
// dropped when it is parsed.

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane::css {

enum class Display : std::uint8_t {
  None, Inline, Block, InlineBlock, ListItem, Table, InlineTable, TableCaption, TableCell,
  TableColumn, TableColumnGroup, TableFooterGroup, TableHeaderGroup, TableRow, TableRowGroup,
  Flex, InlineFlex, Grid, InlineGrid, Contents
};
enum class WhiteSpace : std::uint8_t { Normal, NoWrap, Pre, PreLine, PreWrap };

enum class Property : std::uint8_t { Display, Float, Visibility, WhiteSpace, Position };
inline constexpr int kPropertyCount = 5;

// A declared value: a keyword of its property (Display, WhiteSpace, or
// Float: 0 none / 1 floated; Visibility: 0 visible / 1 hidden, collapse
// included; Position: 0 in flow / 1 absolute or fixed), or a CSS-wide keyword.
inline constexpr std::uint8_t kInherit = 0xFE;
inline constexpr std::uint8_t kInitial = 0xFD;
inline constexpr std::uint8_t kUnset = 0xFC;

struct Declaration {
  Property property;
  std::uint8_t value;
  bool important;
};

std::optional<Property> PropertyNamed(std::string_view name);
// The value of a declaration of `property` from one keyword; none when the
// keyword is not valid for it (the declaration is then ignored, as a browser
// ignores it).
std::optional<std::uint8_t> ValueNamed(Property property, std::string_view keyword);

struct ComputedStyle {
  Display display = Display::Inline;
  bool floated = false;
  bool visible = true;
  WhiteSpace whiteSpace = WhiteSpace::Normal;
};

}  // namespace korvane::css
