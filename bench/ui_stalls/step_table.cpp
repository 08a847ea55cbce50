// Medians and spread of the scripted runs' figures.

#include "step_table.h"

#include <algorithm>
#include <sstream>

namespace korvane::bench {

void StepTable::Add(const RunFigures& run) {
  ++runs_;
  for (const auto& [name, ms] : run) {
    auto it = std::find_if(figures_.begin(), figures_.end(), [&](const auto& f) { return f.first == name; });
    if (it == figures_.end()) it = figures_.insert(figures_.end(), {name, {}});
    it->second.push_back(ms);
  }
}

void StepTable::Print(std::FILE* to, bool ratio) const {
  for (auto [name, values] : figures_) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    std::fprintf(to, "%-22s median %8.2f ms  min %8.2f  max %8.2f  (%zu runs)", name.c_str(), median,
                 values.front(), values.back(), n);
    if (ratio) std::fprintf(to, "  median/target %.2f", median / kFrameBudgetMs);
    std::fprintf(to, "\n");
  }
}

void WriteFigures(std::FILE* to, const RunFigures& run) {
  for (const auto& [name, ms] : run) std::fprintf(to, "%s %.3f\n", name.c_str(), ms);
  std::fflush(to);
}

RunFigures ReadFigures(const std::string& lines) {
  RunFigures run;
  std::istringstream in(lines);
  std::string name;
  double ms = 0;
  while (in >> name >> ms) run.emplace_back(name, ms);
  return run;
}

}  // namespace korvane::bench
