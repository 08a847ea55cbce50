// Every routine that the four windows' designs bind to an event is provided
// by the program, apart from the routines of features still to be built.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "assistant/program_entry.h"
#include "forms/captcha_window.h"
#include "forms/login_window.h"
#include "forms/main_window.h"
#include "forms/notice_window.h"
#include "platform/headless/headless_loop.h"
#include "platform/runtime/runtime.h"

namespace korvane {
namespace {

// Routines of features not built yet. Shrink this list as they land; the
// test fails for a name here that the program has come to provide, too.
const std::set<std::string> kNotBuiltYet = {
    // The new-item alert and the notice window.
    "OnMessageCountChanged",
    "OnNoticeCountChanged",
    "BlinkTitle",
    "OpenNoticeWindowFromMessageLink",
    "OpenNoticeWindow",
    "OpenMessagePage",
    "OpenSystemNoticePage",
    "OnNoticeWindowCreated",
    "SwitchNoticeTab",
    "OpenNoticeListLink",
    "CountNoticePageLoads",
    "ShowPostNotices",
    "ShowCommentNotices",
    "ShowMentionNotices",
};

std::set<std::string> BoundNames() {
  std::set<std::string> names;
  for (const WindowDesign* design : {&forms::main_window::Design(), &forms::login_window::Design(),
                                     &forms::captcha_window::Design(), &forms::notice_window::Design()}) {
    for (const EventBinding& b : design->events) names.emplace(b.routine);
    for (const UnitDesign& unit : design->units) {
      for (const EventBinding& b : unit.events) names.emplace(b.routine);
    }
  }
  return names;
}

TEST(RoutineBinding, EveryBoundNameIsProvidedOrListedAsNotBuiltYet) {
  HeadlessLoop loop(HeadlessLoop::Clock::Virtual);
  Runtime runtime(loop);
  BindRoutines(runtime);
  const std::set<std::string> names = BoundNames();
  for (const std::string& name : names) {
    const bool provided = runtime.FindRoutine(name) != nullptr;
    if (kNotBuiltYet.contains(name)) {
      EXPECT_FALSE(provided) << name << " is provided now: take it off the list of routines not built yet";
    } else {
      EXPECT_TRUE(provided) << name << " is bound by a window design but no code provides it";
    }
  }
  for (const std::string& name : kNotBuiltYet) {
    EXPECT_TRUE(names.contains(name)) << name << " is bound by no window design";
  }
}

}  // namespace
}  // namespace korvane
