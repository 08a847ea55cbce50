// Page -> text pairs: each golden/X.html, loaded with its stylesheets as the
// engine loads a page, must give exactly golden/X.txt (UTF-8 there, compared
// as the GBK the program reads).

#include <gtest/gtest.h>

#include <filesystem>

#include "fixture_fetcher.h"
#include "platform/html/stylesheet_cache.h"

namespace korvane {
namespace {

std::vector<std::string> GoldenPages() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(test::FixtureDir(), error)) {
    if (entry.path().extension() == ".html") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// CR and LF made visible, so that a failure shows where lines end.
std::string Visible(const std::string& gbk) {
  std::string utf8 = GbkToUtf8(gbk), out;
  for (char c : utf8) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n\n";
    } else {
      out += c;
    }
  }
  return out;
}

class GoldenPage : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenPage, GivesItsExpectedText) {
  ClearStylesheetCache();
  std::string expectedUtf8;
  ASSERT_TRUE(test::ReadFixture(GetParam() + ".txt", &expectedUtf8)) << "missing " << GetParam() << ".txt";
  const Text address = std::string(test::kFixtureHost) + GetParam() + ".html";
  LoadedPage page = LoadPage(address, LoadLimits{}, test::ServeFixture, [] { return false; });
  ASSERT_TRUE(page.answered);
  ASSERT_TRUE(page.top->HasRootElement());
  const Text expected = Utf8ToGbk(expectedUtf8);
  EXPECT_EQ(page.top->InnerText(), expected) << "got:\n"
                                             << Visible(page.top->InnerText()) << "\nexpected:\n"
                                             << Visible(expected);
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenPage, ::testing::ValuesIn(GoldenPages()),
                         [](const ::testing::TestParamInfo<std::string>& page) { return page.param; });

}  // namespace
}  // namespace korvane
