#pragma once
// What the loopback forum received, for the tests to look at afterwards.

#include <string>
#include <utility>
#include <vector>

#include "platform/text/text.h"

namespace korvane::testing {

struct ReceivedRequest {
  std::string method;
  std::string target;        // path and query as sent
  std::string rawHead;       // request line and header lines, byte for byte
  std::vector<std::pair<std::string, std::string>> headers;  // in order
  std::string body;
  std::vector<std::pair<std::string, std::string>> cookies;  // from Cookie:

  // The first header of that name (letter case ignored), or "".
  std::string Header(std::string_view name) const;
  // The value of a cookie, or "" when the request did not carry it.
  std::string Cookie(std::string_view name) const;
};

struct PostedReply {
  Text fid;                  // as the address gave them
  Text tid;
  Text message;              // decoded form field, GBK
  Text posttime;
  Text formhash;
  std::string rawBody;
  bool loggedIn = false;
  Text answer;               // the text the endpoint answered with
};

struct SignInApplication {
  bool loggedIn = false;
};

struct LoginAttempt {
  Text username;             // decoded form field, GBK
  bool autoLogin = false;    // the "自动登录" box was ticked
  bool succeeded = false;
};

}  // namespace korvane::testing
