// A scripted run on the real clock against the loopback forum (the start,
// the profile refresh, ten guide-list pages) under the stall monitor: the
// longest gap of the UI thread's event handling in each step, beside the
// 16 ms a frame may take. Several runs; medians and the spread.

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assistant/globals.h"
#include "assistant/guide_lists.h"
#include "assistant/profile.h"
#include "assistant/program_entry.h"
#include "forms/main_window.h"
#include "platform/headless/headless_loop.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/stall_monitor.h"
#include "test_forum.h"
#include "web/forum_settings.h"

namespace korvane {
namespace {

constexpr double kFrameBudgetMs = 16.0;
constexpr int kRuns = 7;

std::map<std::string, double> OneRun(testing::TestForum& forum) {
  char home[] = "/tmp/korvane-bench-XXXXXX";
  setenv("HOME", mkdtemp(home), 1);
  SetForumBaseAddress(forum.BaseAddress());
  std::map<std::string, double> gaps;
  {
    HeadlessLoop loop(HeadlessLoop::Clock::Real);
    Runtime runtime(loop);
    SetCurrentRuntime(&runtime);
    ResetGlobals();
    StallMonitor monitor(loop);
    StartProgram(runtime);
    loop.ProcessPendingEvents();
    gaps["start"] = monitor.LongestGapMs();
    monitor.Reset();
    RefreshProfile();
    gaps["profile"] = monitor.LongestGapMs();
    monitor.Reset();
    LoadGuidePages("new", 10);
    gaps["lists"] = monitor.LongestGapMs();
    SetCurrentRuntime(nullptr);
  }
  std::filesystem::remove_all(home);
  return gaps;
}

}  // namespace
}  // namespace korvane

int main() {
  using namespace korvane;
  testing::TestForum forum(testing::DefaultForumState());
  std::map<std::string, std::vector<double>> all;
  for (int i = 0; i < kRuns; ++i)
    for (const auto& [step, ms] : OneRun(forum)) all[step].push_back(ms);
  std::printf("longest UI-thread gap per step, %d runs (target %.0f ms)\n", kRuns, kFrameBudgetMs);
  for (auto& [step, values] : all) {
    std::sort(values.begin(), values.end());
    const double median = values[values.size() / 2];
    std::printf("%-8s median %7.2f ms  min %7.2f  max %7.2f  median/target %.2f\n", step.c_str(), median,
                values.front(), values.back(), median / kFrameBudgetMs);
  }
  return 0;
}
