#pragma once
// The figures of several scripted runs, step by step in the order the script
// ran them: each step's longest UI-thread gap (and any other timing a run
// reports), printed as median, min and max beside the 16 ms a frame may take.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace korvane::bench {

inline constexpr double kFrameBudgetMs = 16.0;

// One run's figures, in the order they were taken.
using RunFigures = std::vector<std::pair<std::string, double>>;

class StepTable {
 public:
  void Add(const RunFigures& run);
  int Runs() const { return runs_; }
  // One line per figure; `ratio` adds median/16 ms (the longest gaps).
  void Print(std::FILE* to, bool ratio) const;

 private:
  std::vector<std::pair<std::string, std::vector<double>>> figures_;
  int runs_ = 0;
};

// A run in a process of its own hands its figures over as lines
// "<name> <milliseconds>" (names without blanks).
void WriteFigures(std::FILE* to, const RunFigures& run);
RunFigures ReadFigures(const std::string& lines);

}  // namespace korvane::bench
