#pragma once
// Serves tests/html/golden over a made-up host, the way a forum serves its
// pages: no charset in the headers, so the page's own <meta> decides.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/html/page_loader.h"

namespace korvane::test {

inline constexpr char kFixtureHost[] = "http://fixture.test/";

inline std::string FixtureDir() {
  // The source folder is compiled in as well: ctest lists the cases before
  // it sets the test environment.
  const char* dir = std::getenv("KORVANE_TEST_DATA");
  return std::string(dir ? dir : KORVANE_HTML_FIXTURES) + "/golden/";
}

inline bool ReadFixture(const std::string& relative, std::string* bytes) {
  std::ifstream in(FixtureDir() + relative, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return true;
}

inline net::Response ServeFixture(const net::Request& request) {
  net::Response response;
  response.ok = true;
  response.effectiveUrl = request.url;
  std::string relative = request.url.substr(std::string(kFixtureHost).size());
  std::string body;
  if (request.url.rfind(kFixtureHost, 0) != 0 || relative.find("..") != std::string::npos ||
      !ReadFixture(relative, &body)) {
    response.status = 404;
    response.rawHeaders = "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\n";
    body = "<html><body>404 .pf_l li { float: left }</body></html>";
  } else {
    response.status = 200;
    response.rawHeaders = "HTTP/1.1 200 OK\r\n\r\n";
  }
  response.body.assign(body.begin(), body.end());
  return response;
}

}  // namespace korvane::test
