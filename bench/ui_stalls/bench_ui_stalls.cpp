// A scripted run on the real clock against the loopback forum, headless, with
// the program's own document engine in its viewers: the start, the logged-in
// profile, ten guide-list pages, each under the stall monitor. The longest
// gap of the UI thread's event handling per step, beside the 16 ms a frame
// may take; several runs, medians and the spread. The Qt view's run, with
// the login window, is bench_ui_stalls_qt.

#include <cstdio>
#include <string>

#include "assistant/globals.h"
#include "assistant/program_entry.h"
#include "platform/headless/headless_loop.h"
#include "platform/html/document_engine.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/stall_monitor.h"
#include "scripted_steps.h"
#include "step_table.h"
#include "test_forum.h"

namespace korvane::bench {
namespace {

constexpr int kRuns = 7;

bool OneRun(testing::TestForum& forum, RunFigures& figures) {
  BenchHome home;
  LogInToForum(forum, home);
  HeadlessLoop loop(HeadlessLoop::Clock::Real);
  Runtime runtime(loop);
  SetCurrentRuntime(&runtime);
  runtime.SetBrowserFactory(DocumentEngineFactory());
  ResetGlobals();
  std::string failed;
  {
    StallMonitor monitor(loop);
    StartProgram(runtime);
    loop.ProcessPendingEvents();
    figures.emplace_back("start", monitor.LongestGapMs());
    monitor.Reset();
    failed = ProfileStep(loop, forum.State().member);
    figures.emplace_back("profile", monitor.LongestGapMs());
    monitor.Reset();
    if (failed.empty()) failed = ListsStep();
    figures.emplace_back("lists", monitor.LongestGapMs());
  }
  SetCurrentRuntime(nullptr);
  if (!failed.empty()) std::fprintf(stderr, "bench_ui_stalls: %s\n", failed.c_str());
  return failed.empty();
}

}  // namespace
}  // namespace korvane::bench

int main() {
  using namespace korvane::bench;
  korvane::testing::TestForum forum;
  StepTable table;
  for (int i = 0; i < kRuns; ++i) {
    RunFigures figures;
    if (!OneRun(forum, figures)) return 1;
    table.Add(figures);
  }
  std::printf("longest UI-thread gap per step, headless, %d runs (target %.0f ms)\n", table.Runs(),
              kFrameBudgetMs);
  table.Print(stdout, /*ratio=*/true);
  return 0;
}
