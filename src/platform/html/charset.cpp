#include "platform/html/charset.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>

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

// A charset this machine's iconv knows; empty when it knows none.
std::string ConvertWithIconv(std::string_view bytes, const std::string& label, bool* known) {
  iconv_t cd = iconv_open("UTF-8", label.c_str());
  *known = cd != reinterpret_cast<iconv_t>(-1);
  if (!*known) return {};
  std::string out(bytes.size() * 3 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  std::size_t written = 0;
  while (inLeft > 0) {
    char* o = out.data() + written;
    std::size_t oLeft = out.size() - written;
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    written = out.size() - oLeft;
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // An invalid or cut-off byte: mark it and go on with the next one.
    if (written + 1 > out.size()) out.resize(out.size() * 2);
    out[written++] = '?';
    ++in;
    --inLeft;
  }
  iconv_close(cd);
  out.resize(written);
  return out;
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
      bool known = false;
      std::string out = ConvertWithIconv(bytes, lower, &known);
      return known ? out : GbkToUtf8(bytes);
    }
  }
  return GbkToUtf8(bytes);
}

}  // namespace korvane
