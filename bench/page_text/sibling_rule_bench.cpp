// A run of 4,000 sibling paragraphs under a rule that must look back along
// the run for every paragraph, against the same page under a trivial rule:
//   BM_SiblingRule:  "p:nth-last-child(99999999) ~ p", which no paragraph
//                    satisfies, so each one's search reaches the first;
//   BM_TrivialRule:  "p", the anchor, read in the same run.
// The ratio says what the look-back costs beyond styling the page at all.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/html/page_render.h"

namespace korvane {
namespace {

constexpr int kSiblings = 4000;

std::string Page(const std::string& rule) {
  std::string page = "<html><head><style>" + rule + "{display:none}</style></head><body><div>";
  for (int i = 0; i < kSiblings; ++i) page += "<p>" + std::to_string(i) + "</p>";
  return page + "</div></body></html>";
}

void Run(benchmark::State& state, const std::string& rule, bool textShown) {
  const std::string page = Page(rule);
  const StylesheetSource none = [](const Text&) { return std::string(); };
  for (auto _ : state) {
    const RenderedPage rendered = RenderPage(page, "http://bbs.example/p.html", none);
    benchmark::DoNotOptimize(rendered.innerText.data());
    // A page read wrongly is no figure: the look-back hides nothing.
    if (rendered.innerText.empty() == textShown) {
      state.SkipWithError("the page text is not the page");
      break;
    }
  }
  state.counters["siblings"] = kSiblings;
}

void BM_SiblingRule(benchmark::State& state) { Run(state, "p:nth-last-child(99999999) ~ p", true); }
BENCHMARK(BM_SiblingRule)->Unit(benchmark::kMillisecond);

void BM_TrivialRule(benchmark::State& state) { Run(state, "p", false); }
BENCHMARK(BM_TrivialRule)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
