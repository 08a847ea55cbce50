// Runs the page-text benchmarks (15 repetitions unless told otherwise, in
// turns) and prints each engine figure as a ratio to its anchor measured in
// the same run: medians of wall time, with the spread of the repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/os/shell.h"

namespace {

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Median, lowest and highest, in the benchmark's unit (ms here).
  bool Figures(const std::string& name, double* median, double* low, double* high) const {
    auto it = times_.find(name);
    if (it == times_.end() || it->second.empty()) return false;
    std::vector<double> t = it->second;
    std::sort(t.begin(), t.end());
    *median = t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
    *low = t.front();
    *high = t.back();
    return true;
  }

 private:
  std::map<std::string, std::vector<double>> times_;
};

void PrintRatio(const CollectingReporter& r, const char* what, const char* figure, const char* anchor) {
  double m1, l1, h1, m2, l2, h2;
  if (!r.Figures(figure, &m1, &l1, &h1) || !r.Figures(anchor, &m2, &l2, &h2)) return;
  std::printf("%-44s %6.2fx  (%s %.2f ms [%.2f-%.2f], %s %.2f ms [%.2f-%.2f])\n", what, m1 / m2, figure, m1, l1, h1,
              anchor, m2, l2, h2);
}

}  // namespace

int main(int argc, char** argv) {
  // The heap as the program sets it at start, for the engine and the anchor
  // alike.
  korvane::KeepFreedMemoryForReuse();
  std::vector<char*> args(argv, argv + argc);
  bool repetitionsGiven = false;
  for (int i = 1; i < argc; ++i) repetitionsGiven = repetitionsGiven || std::strstr(argv[i], "repetitions");
  std::string repetitions = "--benchmark_repetitions=15";
  if (!repetitionsGiven) args.push_back(repetitions.data());
  // The repetitions of a figure and its anchor taken in turns: a shared
  // machine's load drifts, and a figure measured all before its anchor
  // carries the drift into the ratio.
  std::string interleaved = "--benchmark_enable_random_interleaving=true";
  args.push_back(interleaved.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nmedians of wall time, [lowest-highest] of the repetitions:\n");
  PrintRatio(reporter, "guide page text / gumbo parse", "BM_EnginePageText", "BM_GumboParse");
  PrintRatio(reporter, "guide page: w3m -dump / gumbo parse", "BM_W3mDump", "BM_GumboParse");
  PrintRatio(reporter, "guide page: lynx -dump / gumbo parse", "BM_LynxDump", "BM_GumboParse");
  PrintRatio(reporter, "profile, 100 KB sheet / small sheet", "BM_ProfileLargeSheet", "BM_ProfileSmallSheet");
  PrintRatio(reporter, "profile, 100 KB sheet / gumbo parse", "BM_ProfileLargeSheet", "BM_ProfileGumboParse");
  PrintRatio(reporter, "profile, 100 KB sheet parsed each time / small", "BM_ProfileLargeSheetCold",
             "BM_ProfileSmallSheet");
  PrintRatio(reporter, "4,000 siblings, \"~\" rule / trivial rule", "BM_SiblingRule", "BM_TrivialRule");
  benchmark::Shutdown();
  return 0;
}
