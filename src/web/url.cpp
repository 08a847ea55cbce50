#include "web/url.h"

#include <string_view>

namespace korvane {

namespace {

struct SchemeMatch {
  int hostStart = 1;  // 1-based position of the host's first byte
  bool secure = false;
};

// The scheme is matched without regard to case and https is understood:
// "HTTP://" or "https://" in front of the forum's address must not be taken
// for its host.
SchemeMatch FindScheme(const Text& url) {
  const int plain = FindText(url, "http://", 1, true);
  const int secure = FindText(url, "https://", 1, true);
  if (secure != -1 && (plain == -1 || secure < plain)) return {secure + 8, true};
  if (plain != -1) return {plain + 7, false};
  return {};
}

}  // namespace

Text UrlHost(const Text& url, bool withPort) {
  const int start = FindScheme(url).hostStart;
  Text host = TextMiddle(url, start, TextLength(url) - start + 1);
  const int slash = FindText(host, "/");
  if (slash != -1) host = TextLeft(host, slash - 1);
  if (!withPort) {
    const int colon = FindText(host, ":");
    if (colon != -1) host = TextLeft(host, colon - 1);
  }
  return ToLowerCase(host);
}

Text UrlPath(const Text& url) {
  // The host is looked for from where it starts, so that a host such as "t"
  // is not found inside the scheme word.
  const int at = FindText(url, UrlHost(url), FindScheme(url).hostStart, true);
  if (at == -1) return "/";
  const int slash = FindText(url, "/", at);
  if (slash == -1) return "/";
  return TextMiddle(url, slash, TextLength(url) - slash + 1);
}

int UrlPort(const Text& url) {
  const Text host = UrlHost(url, true);
  const int colon = FindText(host, ":");
  if (colon == -1) return UrlIsSecure(url) ? 443 : 80;
  const double number = ToNumber(TextMiddle(host, colon + 1, TextLength(host) - colon));
  if (!(number > -1e9 && number < 1e9)) return -1;
  return static_cast<int>(number);
}

bool UrlIsSecure(const Text& url) { return FindScheme(url).secure; }

Text UrlLastSegment(const Text& url) {
  std::string_view rest(url);
  rest = rest.substr(0, rest.find_first_of("?#"));
  // "://" before any "/" ends a scheme; the host runs to the next "/".
  const std::size_t scheme = rest.find("://");
  if (scheme != std::string_view::npos && rest.find('/') > scheme) {
    rest.remove_prefix(scheme + 3);
    const std::size_t path = rest.find('/');
    if (path == std::string_view::npos) return {};
    rest.remove_prefix(path);
  }
  return Text(rest.substr(rest.rfind('/') + 1));
}

}  // namespace korvane
