// Every routine that the four windows' designs bind to an event is provided
// by the program: a name that nothing provides would make its event do
// nothing at all.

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

TEST(RoutineBinding, EveryBoundNameIsProvided) {
  HeadlessLoop loop(HeadlessLoop::Clock::Virtual);
  Runtime runtime(loop);
  BindRoutines(runtime);
  const std::set<std::string> names = BoundNames();
  for (const std::string& name : names) {
    EXPECT_NE(runtime.FindRoutine(name), nullptr) << name << " is bound by a window design but no code provides it";
  }
}

}  // namespace
}  // namespace korvane
