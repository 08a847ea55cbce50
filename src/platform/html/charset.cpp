#include "platform/html/charset.h"

#include <cctype>

namespace korvane {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

enum class Family { Utf8, Gbk, Other };

Family FamilyOf(std::string_view label) {
  if (label == "utf-8" || label == "utf8") return Family::Utf8;
  if (label.empty() || label == "gbk" || label == "gb2312" || label == "gb_2312-80" ||
      label == "x-gbk" || label == "cp936" || label == "windows-936" || label == "gb18030" ||
      label == "chinese" || label == "csgb2312" || label == "iso-ir-58")
    return Family::Gbk;
  return Family::Other;
}

}  // namespace

Text CharsetFromCss(std::string_view css) {
  constexpr std::string_view kPrefix = "@charset \"";
  if (css.substr(0, kPrefix.size()) != kPrefix) return {};
  const std::size_t end = css.find('"', kPrefix.size());
  if (end == std::string_view::npos || end - kPrefix.size() > 40) return {};
  return Lower(css.substr(kPrefix.size(), end - kPrefix.size()));
}

std::string DecodeToUtf8(std::string_view bytes, std::string_view label) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
    label = "utf-8";
  }
  const std::string lower = Lower(label);
  switch (FamilyOf(lower)) {
    case Family::Utf8:
      // The parser replaces malformed sequences itself.
      return std::string(bytes);
    case Family::Gbk:
      return GbkToUtf8(bytes);
    case Family::Other: {
      std::string out;
      return CharsetToUtf8(bytes, lower, &out) ? out : GbkToUtf8(bytes);
    }
  }
  return GbkToUtf8(bytes);
}

}  // namespace korvane
