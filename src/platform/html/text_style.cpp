#include "platform/html/text_style.h"

#include <array>
#include <utility>

#include "platform/html/css_tokenizer.h"

namespace korvane::css {
namespace {

template <std::size_t N>
std::optional<std::uint8_t> Find(const std::array<std::pair<std::string_view, std::uint8_t>, N>& table,
                                 std::string_view keyword) {
  for (const auto& [name, value] : table) {
    if (EqualsIgnoringCase(name, keyword)) return value;
  }
  return std::nullopt;
}

constexpr auto D(Display d) { return static_cast<std::uint8_t>(d); }
constexpr auto W(WhiteSpace w) { return static_cast<std::uint8_t>(w); }

constexpr std::array<std::pair<std::string_view, std::uint8_t>, 20> kDisplays{{
    {"none", D(Display::None)}, {"inline", D(Display::Inline)}, {"block", D(Display::Block)},
    {"inline-block", D(Display::InlineBlock)}, {"list-item", D(Display::ListItem)},
    {"table", D(Display::Table)}, {"inline-table", D(Display::InlineTable)},
    {"table-caption", D(Display::TableCaption)}, {"table-cell", D(Display::TableCell)},
    {"table-column", D(Display::TableColumn)}, {"table-column-group", D(Display::TableColumnGroup)},
    {"table-footer-group", D(Display::TableFooterGroup)}, {"table-header-group", D(Display::TableHeaderGroup)},
    {"table-row", D(Display::TableRow)}, {"table-row-group", D(Display::TableRowGroup)},
    {"flex", D(Display::Flex)}, {"inline-flex", D(Display::InlineFlex)}, {"grid", D(Display::Grid)},
    {"inline-grid", D(Display::InlineGrid)}, {"contents", D(Display::Contents)}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> kFloats{{{"none", 0}, {"left", 1}, {"right", 1}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> kVisibilities{
    {{"visible", 0}, {"hidden", 1}, {"collapse", 1}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> kWhiteSpaces{
    {{"normal", W(WhiteSpace::Normal)}, {"nowrap", W(WhiteSpace::NoWrap)}, {"pre", W(WhiteSpace::Pre)},
     {"pre-line", W(WhiteSpace::PreLine)}, {"pre-wrap", W(WhiteSpace::PreWrap)}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> kPositions{
    {{"static", 0}, {"relative", 0}, {"sticky", 0}, {"absolute", 1}, {"fixed", 1}}};
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 4> kWide{
    {{"inherit", kInherit}, {"initial", kInitial}, {"unset", kUnset}, {"revert", kUnset}}};

}  // namespace

std::optional<Property> PropertyNamed(std::string_view name) {
  if (EqualsIgnoringCase(name, "display")) return Property::Display;
  if (EqualsIgnoringCase(name, "float")) return Property::Float;
  if (EqualsIgnoringCase(name, "visibility")) return Property::Visibility;
  if (EqualsIgnoringCase(name, "white-space")) return Property::WhiteSpace;
  if (EqualsIgnoringCase(name, "position")) return Property::Position;
  return std::nullopt;
}

std::optional<std::uint8_t> ValueNamed(Property property, std::string_view keyword) {
  if (auto wide = Find(kWide, keyword)) return wide;
  switch (property) {
    case Property::Display: return Find(kDisplays, keyword);
    case Property::Float: return Find(kFloats, keyword);
    case Property::Visibility: return Find(kVisibilities, keyword);
    case Property::WhiteSpace: return Find(kWhiteSpaces, keyword);
    case Property::Position: return Find(kPositions, keyword);
  }
  return std::nullopt;
}

}  // namespace korvane::css
