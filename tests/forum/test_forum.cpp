// TestForum: the tests' handle on the loopback forum.

#include "test_forum.h"

#include <stdexcept>

#include "forum_server.h"
#include "wire.h"

namespace korvane::testing {

// The name is matched without regard to case, and the first match wins. An absent header and one
// with an empty value both give an empty string.
std::string ReceivedRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (wire::EqualsIgnoreCase(key, name)) return value;
  }
  return {};
}

// Unlike Header(), the cookie name must match exactly, case included.
std::string ReceivedRequest::Cookie(std::string_view name) const { return wire::FormValue(cookies, name); }

// The forum listens before the constructor returns. A failed Start() throws, so no TestForum
// exists without a listening server.
TestForum::TestForum(ForumState state) : server_(std::make_unique<ForumServer>(std::move(state))) {
  if (!server_->Start()) throw std::runtime_error("test forum: cannot listen on 127.0.0.1");
}

TestForum::~TestForum() { Stop(); }

void TestForum::Stop() { server_->Stop(); }

int TestForum::Port() const { return server_->port(); }

Text TestForum::BaseAddress() const { return server_->base(); }

Text TestForum::Address(std::string_view pathAndQuery) const { return server_->base() + std::string(pathAndQuery); }

// Copies the state under the server's mutex, so a test gets a consistent snapshot while server
// threads are running.
ForumState TestForum::State() const {
  std::lock_guard lock(server_->mutex);
  return server_->state;
}

// `change` runs with the mutex held, so request handling that takes the same mutex sees the state
// either before or after the whole change.
void TestForum::Update(const std::function<void(ForumState&)>& change) {
  std::lock_guard lock(server_->mutex);
  change(server_->state);
}

void TestForum::SetLoginMode(LoginMode mode) {
  Update([mode](ForumState& s) { s.loginMode = mode; });
}

void TestForum::SetHeavyTraffic(bool on) {
  Update([on](ForumState& s) { s.heavyTraffic = on; });
}

void TestForum::SetReplyAnswer(ReplyAnswer answer) {
  Update([answer](ForumState& s) { s.replyAnswer = answer; });
}

// Both counts are added to the current values, so negative arguments lower them.
void TestForum::RaiseCounts(int messages, int notices) {
  Update([=](ForumState& s) {
    s.member.messages += messages;
    s.member.notices += notices;
  });
}

std::string TestForum::MemberCookieName() const { return "mb_auth"; }

std::string TestForum::MemberCookieValue() const {
  std::lock_guard lock(server_->mutex);
  return server_->authToken;
}

std::string TestForum::MemberCookie() const { return MemberCookieName() + "=" + MemberCookieValue(); }

// Setting a fault for a prefix that already has one replaces the earlier fault.
void TestForum::SetFault(const std::string& targetPrefix, const Fault& fault) {
  std::lock_guard lock(server_->mutex);
  server_->faults[targetPrefix] = fault;
}

void TestForum::ClearFaults() {
  std::lock_guard lock(server_->mutex);
  server_->faults.clear();
}

std::vector<ReceivedRequest> TestForum::Requests() const {
  std::lock_guard lock(server_->mutex);
  return server_->requests;
}

// Keeps requests whose target starts with the prefix, oldest first. The empty prefix returns every
// request.
std::vector<ReceivedRequest> TestForum::RequestsTo(std::string_view targetPrefix) const {
  std::lock_guard lock(server_->mutex);
  std::vector<ReceivedRequest> found;
  for (const ReceivedRequest& r : server_->requests) {
    if (r.target.compare(0, targetPrefix.size(), targetPrefix) == 0) found.push_back(r);
  }
  return found;
}

std::vector<PostedReply> TestForum::Replies() const {
  std::lock_guard lock(server_->mutex);
  return server_->replies;
}

std::vector<SignInApplication> TestForum::SignInApplications() const {
  std::lock_guard lock(server_->mutex);
  return server_->signIns;
}

std::vector<LoginAttempt> TestForum::Logins() const {
  std::lock_guard lock(server_->mutex);
  return server_->logins;
}

void TestForum::SetRequestHook(std::function<void(const std::string& target)> hook) {
  std::lock_guard lock(server_->mutex);
  server_->requestHook = std::move(hook);
}

// Clears only the four record lists. State, faults and the request hook stay as they are.
void TestForum::ClearRecords() {
  std::lock_guard lock(server_->mutex);
  server_->requests.clear();
  server_->replies.clear();
  server_->signIns.clear();
  server_->logins.clear();
}

}  // namespace korvane::testing
