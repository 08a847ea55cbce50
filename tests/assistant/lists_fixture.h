#pragma once
// The program started against the loopback forum, for the list tests.

#include "assistant/globals.h"
#include "forms/main_window.h"
#include "platform/html/document_engine.h"
#include "program_fixture.h"
#include "test_forum.h"
#include "web/forum_settings.h"

namespace korvane::test {

namespace mw = forms::main_window;

class ListsTest : public ProgramTest {
 protected:
  // With `realViewers`, the viewers run the document engine instead of fakes.
  explicit ListsTest(bool realViewers = false) {
    if (realViewers) rt.SetBrowserFactory(DocumentEngineFactory());
    forum.SetLoginMode(testing::LoginMode::kAlways);
    SetForumBaseAddress(forum.BaseAddress());
    // A wait on a stalled forum lets the test clock run after this long. An
    // answering forum answers far sooner, even under a sanitizer on a loaded
    // machine, so no wait declares a time-out while its answer is on the way.
    loop.SetWorkerGrace(std::chrono::seconds(3));
    Start();
    U(mw::时钟1).SetInterval(0);
    U(mw::时钟5).SetInterval(0);
  }

  // One column of a list, row by row.
  static std::vector<Text> Column(UnitRef list, int column) {
    std::vector<Text> cells;
    for (int r = 0; r < U(list).RowCount(); ++r) cells.push_back(U(list).CellText(r, column));
    return cells;
  }
  static Text Title(UnitRef list, int column) { return U(list).Columns()[static_cast<size_t>(column)].title; }

  testing::TestForum forum;
};

// A guide or ranking row of the test forum in a forum the list shows.
inline testing::ThreadRow ForumThread(int tid, Text title, Text forumName = "电脑软件") {
  testing::ThreadRow t;
  t.tid = tid;
  t.fid = 36;
  t.title = std::move(title);
  t.forum = std::move(forumName);
  return t;
}

}  // namespace korvane::test
