#pragma once
// The program started headless against the loopback forum, its clock and
// reconnect timers stopped, for the posting and auto-reply suites. Posts go
// through the real HTTP path; the forum records their bytes.

#include "assistant/globals.h"
#include "forms/main_window.h"
#include "platform/net/cookie_store.h"
#include "platform/runtime/input.h"
#include "program_fixture.h"
#include "test_forum.h"
#include "web/forum_settings.h"

namespace korvane::test {

namespace mw = forms::main_window;

class PostingTest : public ProgramTest {
 protected:
  PostingTest() {
    net::SharedCookies().Clear();
    forum.SetLoginMode(testing::LoginMode::kAlways);  // the member's pages without a cookie
    SetForumBaseAddress(forum.BaseAddress());
    Start();
    // The scheduled refresh and the reconnect would load pages of their own.
    U(mw::时钟1).SetInterval(0);
    U(mw::时钟5).SetInterval(0);
  }

  void Ticks(int n) { loop.AdvanceBy(std::chrono::milliseconds(1000LL * n)); }

  // Thread 47 in forum 2, as the forum serves it.
  static testing::ThreadRow Thread(int tid, int fid, const Text& title, const Text& forumName) {
    testing::ThreadRow t;
    t.tid = tid;
    t.fid = fid;
    t.title = title;
    t.forum = forumName;
    return t;
  }
  void Serve(const testing::ThreadRow& t) {
    forum.Update([&](testing::ForumState& s) { s.extraThreads.push_back(t); });
  }
  Text ThreadAddress(int tid) const { return forum.Address("/thread-" + std::to_string(tid) + "-1-1.html"); }

  std::vector<testing::ReceivedRequest> Posts() const { return forum.RequestsTo("/forum.php?mod=post"); }
  std::filesystem::path RecordPath() const { return home.Documents() / GbkToUtf8("qorvix发表记录.ini"); }
  std::string Record() const { return Slurp(RecordPath()); }

  testing::TestForum forum;
};

}  // namespace korvane::test
