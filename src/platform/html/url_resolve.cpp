#include "platform/html/url_resolve.h"

#include <cctype>
#include <vector>

namespace korvane {
namespace {

struct UrlParts {
  std::string_view scheme, authority, path, query, fragment;
  bool hasScheme = false, hasAuthority = false, hasQuery = false, hasFragment = false;
};

UrlParts Split(std::string_view s) {
  UrlParts p;
  std::size_t i = 0;
  if (!s.empty() && std::isalpha(static_cast<unsigned char>(s[0]))) {
    std::size_t j = 1;
    while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '+' ||
                            s[j] == '-' || s[j] == '.'))
      ++j;
    if (j < s.size() && s[j] == ':') {
      p.scheme = s.substr(0, j);
      p.hasScheme = true;
      i = j + 1;
    }
  }
  if (s.substr(i, 2) == "//") {
    const std::size_t start = i + 2;
    const std::size_t end = s.find_first_of("/?#", start);
    p.authority = s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    p.hasAuthority = true;
    i = end == std::string_view::npos ? s.size() : end;
  }
  const std::size_t pathEnd = std::min(s.find_first_of("?#", i), s.size());
  p.path = s.substr(i, pathEnd - i);
  i = pathEnd;
  if (i < s.size() && s[i] == '?') {
    const std::size_t end = std::min(s.find('#', i), s.size());
    p.query = s.substr(i + 1, end - i - 1);
    p.hasQuery = true;
    i = end;
  }
  if (i < s.size() && s[i] == '#') {
    p.fragment = s.substr(i + 1);
    p.hasFragment = true;
  }
  return p;
}

// RFC 3986 5.2.4.
std::string RemoveDotSegments(std::string_view path) {
  std::vector<std::string_view> out;
  const bool absolute = !path.empty() && path[0] == '/';
  std::size_t i = absolute ? 1 : 0;
  bool trailingSlash = false;
  while (i <= path.size()) {
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(i, end - i);
    const bool last = end == path.size();
    if (segment == ".") {
      trailingSlash = last;
    } else if (segment == "..") {
      if (!out.empty()) out.pop_back();
      trailingSlash = last;
    } else {
      out.push_back(segment);
      trailingSlash = false;
    }
    i = end + 1;
  }
  std::string result = absolute ? "/" : "";
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (k > 0) result += '/';
    result += out[k];
  }
  if (trailingSlash && !out.empty()) result += '/';
  return result;
}

std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

Text UrlScheme(std::string_view url) {
  UrlParts p = Split(TrimBlanks(url));
  Text scheme(p.scheme);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

Text WithoutFragment(std::string_view url) { return Text(url.substr(0, std::min(url.find('#'), url.size()))); }

Text ResolveUrl(std::string_view baseText, std::string_view referenceText) {
  referenceText = TrimBlanks(referenceText);
  const UrlParts r = Split(referenceText);
  if (r.hasScheme) return Text(referenceText);
  const UrlParts b = Split(baseText);

  std::string_view authority;
  std::string path;
  std::string_view query;
  bool hasAuthority, hasQuery;
  if (r.hasAuthority) {
    authority = r.authority;
    hasAuthority = true;
    path = RemoveDotSegments(r.path);
    query = r.query;
    hasQuery = r.hasQuery;
  } else {
    authority = b.authority;
    hasAuthority = b.hasAuthority;
    if (r.path.empty()) {
      path = std::string(b.path);
      query = r.hasQuery ? r.query : b.query;
      hasQuery = r.hasQuery || b.hasQuery;
    } else {
      if (r.path.front() == '/') {
        path = RemoveDotSegments(r.path);
      } else {
        // Merge (5.2.3): a base with an authority and no path counts as "/".
        std::string merged;
        if (b.hasAuthority && b.path.empty()) {
          merged = "/";
        } else {
          const std::size_t slash = b.path.rfind('/');
          if (slash != std::string_view::npos) merged = std::string(b.path.substr(0, slash + 1));
        }
        merged += r.path;
        path = RemoveDotSegments(merged);
      }
      query = r.query;
      hasQuery = r.hasQuery;
    }
  }
  Text result;
  if (b.hasScheme) {
    result += b.scheme;
    result += ':';
  }
  if (hasAuthority) {
    result += "//";
    result += authority;
    if (path.empty()) path.push_back('/');
  }
  result += path;
  if (hasQuery) {
    result += '?';
    result += query;
  }
  if (r.hasFragment) {
    result += '#';
    result += r.fragment;
  }
  return result;
}

}  // namespace korvane
