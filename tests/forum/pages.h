#pragma once
// Page builders of the loopback forum: one function per forum page, each
// from the forum's state and the request to a GBK answer.

#include <string>
#include <utility>
#include <vector>

#include "forum_state.h"

namespace httplib {
struct Request;
}

namespace korvane::testing {

// Not a forum page: a GET here raises the member's message and notice counts
// (by ?messages=N&notices=N, 1 each by default), for trying the new-item
// alert by hand against the forum program.
inline constexpr char kRaiseCountsPath[] = "/_test/raise-counts";

struct Page {
  int status = 200;
  std::string contentType = "text/html; charset=gbk";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// What a page builder sees: a copy of the state taken under the lock, whether
// the request came from the logged-in member, and the forum's own address.
struct PageContext {
  const ForumState& state;
  const httplib::Request& request;
  bool loggedIn = false;
  std::string base;          // "http://127.0.0.1:<port>"

  std::string Param(const char* name) const;
};

// Layout shared by every forum page (pages_layout.cpp). Builders write LF
// line ends; HtmlPage turns them into CR LF, as the forum's own templates
// have them, which some markers rely on ("</tr>\r\n<tr>").
std::string PageHead(const PageContext& c, const std::string& title);
std::string PageFoot(const PageContext& c);
std::string Frames(const PageContext& c, int count);
Page HtmlPage(std::string html);
Page LoginNeededPage(const PageContext& c);
Page HeavyTrafficPage(const PageContext& c);
Page NotFoundPage(const PageContext& c);
std::string Num(long long n);

// Member pages (pages_member.cpp).
Page ProfilePage(const PageContext& c);
Page UserGroupPage(const PageContext& c);
Page HomePage(const PageContext& c);
Page IpLookupPage(const PageContext& c);
Page LoginFormPage(const PageContext& c, const std::string& notice);
Page LoginWelcomePage(const PageContext& c);
Page SignInTaskPage(const PageContext& c);
Page StyleSheet();
Page FramePage(const PageContext& c);
Page CaptchaImage(CaptchaFormat format);

// Lists (pages_lists.cpp).
Page GuidePage(const PageContext& c);
Page ThreadRankPage(const PageContext& c);
Page MemberRankPage(const PageContext& c);

// Threads and replies (pages_thread.cpp).
const ThreadRow* FindThread(const ForumState& s, int tid);
Page ThreadPage(const PageContext& c, int tid);
std::string ReplyAnswerXml(const std::string& message);

// Notices, messages, credits and replies (pages_notices.cpp).
Page NoticePage(const PageContext& c, const std::string& kind);
Page PrivateMessagePage(const PageContext& c);
Page DarkroomPage(const PageContext& c);
Page CreditLogPage(const PageContext& c);
Page CreditBasePage(const PageContext& c);
Page MyRepliesPage(const PageContext& c);

}  // namespace korvane::testing
