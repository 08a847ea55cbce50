// Loading every page of a 10-page guide view from the loopback forum into the
// thread list, beside bare page fetches of the same ten pages (the anchor,
// measured in the same iteration): what cutting, filtering and writing the
// rows costs on top of the transfers.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "assistant/globals.h"
#include "assistant/lists.h"
#include "assistant/program_entry.h"
#include "forms/main_window.h"
#include "platform/headless/headless_loop.h"
#include "platform/net/fetch.h"
#include "platform/runtime/runtime.h"
#include "test_forum.h"
#include "web/forum_settings.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;
namespace mw = forms::main_window;
constexpr int kPages = 10;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_LoadAllGuidePages(benchmark::State& state) {
  // The program's settings go to a home of its own.
  char home[] = "/tmp/korvane-bench-XXXXXX";
  setenv("HOME", mkdtemp(home), 1);
  testing::ForumState forumState = testing::DefaultForumState();
  forumState.guide["new"].clear();
  for (int i = 0; i < kPages * forumState.guideRowsPerPage; ++i) {
    testing::ThreadRow t;
    t.tid = 5000 + i;
    t.fid = 36;
    t.title = "第" + ToText(i) + "个帖子";
    t.forum = "电脑软件";
    forumState.guide["new"].push_back(t);
  }
  testing::TestForum forum(forumState);
  SetForumBaseAddress(forum.BaseAddress());
  HeadlessLoop loop(HeadlessLoop::Clock::Real);
  Runtime runtime(loop);
  SetCurrentRuntime(&runtime);
  ResetGlobals();
  StartProgram(runtime);
  U(mw::时钟1).SetInterval(0);
  U(mw::时钟5).SetInterval(0);

  std::vector<double> ratios, pageMs, fetchMs;
  for (auto _ : state) {
    auto start = Clock::now();
    LoadGuidePages("new", kPages);
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (U(mw::超级列表框_贴子).RowCount() != kPages * forumState.guideRowsPerPage) state.SkipWithError("rows missing");
    start = Clock::now();
    for (int page = 1; page <= kPages; ++page) {
      if (FetchPage(GuidePageAddress("new", page)).empty()) state.SkipWithError("fetch failed");
    }
    const double fetchSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(loadSeconds);
    ratios.push_back(loadSeconds / fetchSeconds);
    pageMs.push_back(loadSeconds * 1000 / kPages);
    fetchMs.push_back(fetchSeconds * 1000 / kPages);
  }
  state.counters["page_ms_median"] = Median(pageMs);
  state.counters["fetch_ms_median"] = Median(fetchMs);
  state.counters["ratio_median"] = Median(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  SetCurrentRuntime(nullptr);
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_LoadAllGuidePages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace korvane

BENCHMARK_MAIN();
