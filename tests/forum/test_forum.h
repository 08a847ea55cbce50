#pragma once
// The loopback test forum: a small GBK forum on 127.0.0.1 with an ephemeral
// port, started inside the test process. It serves the pages the program
// scrapes, takes logins, sign-ins and replies, records every request, and can
// fail on purpose (slow, stalled, reset, garbage, oversized, wrong charset).
//
//   korvane::testing::TestForum forum;            // listening on return
//   SetForumBaseAddress(forum.BaseAddress());
//   forum.Update([](ForumState& s) { s.member.notices = 7; });
//   ... run the program's code ...
//   EXPECT_EQ(forum.Replies().size(), 1u);

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forum_records.h"
#include "forum_state.h"

namespace korvane::testing {

class ForumServer;

class TestForum {
 public:
  // Starts listening at once; BaseAddress() is valid when this returns.
  explicit TestForum(ForumState state = DefaultForumState());
  ~TestForum();  // Stop()
  TestForum(const TestForum&) = delete;
  TestForum& operator=(const TestForum&) = delete;

  // Stops accepting, wakes stalled and delayed answers and joins every
  // connection; returns within a fraction of a second. Idempotent.
  void Stop();

  int Port() const;
  Text BaseAddress() const;               // "http://127.0.0.1:<port>"
  Text Address(std::string_view pathAndQuery) const;

  // State: read a copy, or change it in place (under the forum's lock).
  ForumState State() const;
  void Update(const std::function<void(ForumState&)>& change);
  // Shorthands for the switches tests flip most.
  void SetLoginMode(LoginMode mode);
  void SetHeavyTraffic(bool on);
  void SetReplyAnswer(ReplyAnswer answer);
  // New private messages and notices: the counts of the top bar go up.
  void RaiseCounts(int messages, int notices);

  // The member's auth cookie as a Cookie header value ("mb_auth=...").
  std::string MemberCookie() const;
  std::string MemberCookieName() const;
  std::string MemberCookieValue() const;

  // Faults. `targetPrefix` is matched against the request's path and query
  // ("/forum.php?mod=guide", "/ic.asp"); the empty prefix matches every
  // request. The longest matching prefix wins.
  void SetFault(const std::string& targetPrefix, const Fault& fault);
  void ClearFaults();

  // Records, oldest first.
  std::vector<ReceivedRequest> Requests() const;
  std::vector<ReceivedRequest> RequestsTo(std::string_view targetPrefix) const;
  std::vector<PostedReply> Replies() const;
  std::vector<SignInApplication> SignInApplications() const;
  std::vector<LoginAttempt> Logins() const;
  void ClearRecords();
  // Called with the path and query of every request as it arrives (before
  // any fault's delay), on the forum's own thread; an empty function stops it.
  void SetRequestHook(std::function<void(const std::string& target)> hook);

 private:
  std::unique_ptr<ForumServer> server_;
};

}  // namespace korvane::testing
