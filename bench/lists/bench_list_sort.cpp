// SortListViewByColumn on a list unit of 1,000 and 10,000 rows, by a text, a
// number and a date column, beside std::stable_sort of the same keys already
// converted (the anchor, measured in the same iteration), and the longest
// stretch in which the sort handled no events; once with the same rows in
// every iteration and once with rows that change from one to the next.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/headless/headless_loop.h"
#include "platform/runtime/runtime.h"
#include "web/list_sorter.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr WindowId kWindow = 1;
constexpr UnitRef kList{kWindow, 1, UnitType::ListView};

// A loop that notes the longest time between two rounds of event handling;
// everything else goes to a headless loop.
class WatchedLoop : public MessageLoop {
 public:
  void ProcessPendingEvents() override {
    Note();
    inner_.ProcessPendingEvents();
    last_ = SteadyClock::now();
  }
  void Start() {
    longest_ = {};
    last_ = SteadyClock::now();
  }
  double LongestMs() {
    Note();
    return std::chrono::duration<double, std::milli>(longest_).count();
  }

  void Post(std::function<void()> task) override { inner_.Post(std::move(task)); }
  void RunUntil(const std::function<bool()>& done) override { inner_.RunUntil(done); }
  void Quit() override { inner_.Quit(); }
  bool QuitRequested() const override { return inner_.QuitRequested(); }
  WaitResult WaitForWorkerOrMessage(const WorkerSignal& worker, Milliseconds timeout) override {
    return inner_.WaitForWorkerOrMessage(worker, timeout);
  }
  TimerHandle StartTimer(Milliseconds interval, std::function<void()> tick) override {
    return inner_.StartTimer(interval, std::move(tick));
  }
  void StopTimer(TimerHandle timer) override { inner_.StopTimer(timer); }
  TimePoint Now() const override { return inner_.Now(); }
  void WakeUp() override { inner_.WakeUp(); }

 private:
  using SteadyClock = std::chrono::steady_clock;
  void Note() { longest_ = std::max(longest_, SteadyClock::now() - last_); }
  HeadlessLoop inner_{HeadlessLoop::Clock::Real};
  SteadyClock::time_point last_;
  SteadyClock::duration longest_{};
};

WindowDesign ThreadListWindow() {
  WindowDesign w;
  w.id = kWindow;
  w.name = "Bench";
  UnitDesign list;
  list.ref = kList;
  list.name = "list";
  list.columns = {{"nu", 20}, {"标题", 120}, {"版块", 80}, {"回复", 50}, {"查看", 50}, {"时间", 130}, {"链接", 0}};
  w.units = {list};
  return w;
}

std::vector<std::vector<Text>> MakeRows(int count, unsigned seed = 7) {
  std::mt19937 random(seed);
  const char* words[] = {"分享", "求助", "Tool", "tool", "电影", "新人报到", "软件", "批处理", "A", "b"};
  std::vector<std::vector<Text>> rows;
  for (int i = 0; i < count; ++i) {
    Text title = words[random() % 10];
    title += words[random() % 10];
    title += ToText(static_cast<int>(random() % 1000));
    const Text date = "20" + ToText(static_cast<int>(10 + random() % 10)) + "-" +
                      ToText(static_cast<int>(1 + random() % 12)) + "-" + ToText(static_cast<int>(1 + random() % 28)) +
                      " " + ToText(static_cast<int>(random() % 24)) + ":" + ToText(static_cast<int>(10 + random() % 50));
    rows.push_back({ToText(i + 1), title, "电脑软件", ToText(static_cast<int>(random() % 500)),
                    ToText(static_cast<int>(random() % 5000)), date, "http://f/thread-" + ToText(i) + "-1-1.html"});
  }
  return rows;
}

// The refill frees every cell of the last sort's list. glibc merges such
// freed small blocks at the next large allocation, which would charge the
// refill's cost to whatever comes first after it, the sort or the anchor
// (in the program the event loop's own work pays it long before a click).
void SettleFreedBlocks() {
  std::vector<char> large(64 * 1024);
  benchmark::DoNotOptimize(large.data());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

template <typename Key>
double AnchorSeconds(std::vector<Key> keys) {
  const auto start = Clock::now();
  std::stable_sort(keys.begin(), keys.end());
  benchmark::DoNotOptimize(keys.data());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The anchor: the same keys converted as the sorter converts them.
double Anchor(const std::vector<std::vector<Text>>& rows, int column, int type) {
  if (type == kSortAsText) {
    std::vector<Text> keys;
    for (const auto& row : rows) keys.push_back(row[static_cast<size_t>(column)]);
    return AnchorSeconds(std::move(keys));
  }
  std::vector<double> keys;
  for (const auto& row : rows) {
    const Text& cell = row[static_cast<size_t>(column)];
    keys.push_back(type == kSortAsDateTime ? LinearDateKey(ToDateTime(cell)) : ToNumber(cell));
  }
  return AnchorSeconds(std::move(keys));
}

// Sorts lists drawn from `sets` sets of rows in turn. With one set every
// iteration sorts the same rows, and at 1,000 rows the processor's branch
// predictor learns the anchor's comparisons by heart (its time drops several
// fold, where at 10,000 rows it cannot); with several sets neither side has
// seen its input just before, as with a list the user sorts.
void SortListBenchmark(benchmark::State& state, unsigned sets) {
  const int count = static_cast<int>(state.range(0));
  const int column = static_cast<int>(state.range(1));
  const int type = column == 1 ? kSortAsText : column == 5 ? kSortAsDateTime : kSortAsInteger;
  WatchedLoop loop;
  Runtime runtime(loop);
  SetCurrentRuntime(&runtime);
  const WindowDesign design = ThreadListWindow();
  runtime.RegisterDesign(design);
  runtime.LoadWindow(kWindow);
  std::vector<std::vector<std::vector<Text>>> rowSets;
  for (unsigned set = 0; set < sets; ++set) rowSets.push_back(MakeRows(count, 7 + set));
  std::vector<double> ratios, gaps;
  bool ascending = false;
  size_t iteration = 0;
  for (auto _ : state) {
    const std::vector<std::vector<Text>>& rows = rowSets[iteration++ % rowSets.size()];
    runtime[kList].SetRows(rows);
    SettleFreedBlocks();
    ascending = !ascending;
    loop.Start();
    const auto start = Clock::now();
    SortListViewByColumn(kWindow, kList.unit, column, ascending, true, type);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    gaps.push_back(loop.LongestMs());
    state.SetIterationTime(seconds);
    ratios.push_back(seconds / Anchor(rows, column, type));
  }
  state.counters["ratio_median"] = Median(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["gap_ms_median"] = Median(gaps);
  state.counters["gap_ms_max"] = *std::max_element(gaps.begin(), gaps.end());
  SetCurrentRuntime(nullptr);
}

void BM_SortListViewByColumn(benchmark::State& state) { SortListBenchmark(state, 1); }
void BM_SortListViewByColumnVariedRows(benchmark::State& state) { SortListBenchmark(state, 8); }
// Columns: 1 title (text), 3 replies (number), 5 time (date-time).
BENCHMARK(BM_SortListViewByColumn)
    ->ArgsProduct({{1000, 10000}, {1, 3, 5}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortListViewByColumnVariedRows)
    ->ArgsProduct({{1000, 10000}, {1, 3, 5}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The ordering alone (keys converted and ordered), beside the same anchor: how
// much of the whole call is the snapshot and the write-back of every cell.
void BM_OrderSortKeys(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int column = static_cast<int>(state.range(1));
  const int type = column == 1 ? kSortAsText : column == 5 ? kSortAsDateTime : kSortAsInteger;
  const std::vector<std::vector<Text>> rows = MakeRows(count);
  std::vector<Text> keys;
  for (const auto& row : rows) keys.push_back(row[static_cast<size_t>(column)]);
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(OrderSortKeys(keys, true, true, type, [] {}));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    ratios.push_back(seconds / Anchor(rows, column, type));
  }
  state.counters["ratio_median"] = Median(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_OrderSortKeys)->ArgsProduct({{1000, 10000}, {1, 3, 5}})->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane

BENCHMARK_MAIN();
