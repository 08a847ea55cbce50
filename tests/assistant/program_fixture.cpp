#include "program_fixture.h"

#include <cstdlib>
#include <string>

#include "assistant/globals.h"
#include "assistant/program_entry.h"

namespace korvane::test {

TempHome::TempHome() {
  std::string templ = (std::filesystem::temp_directory_path() / "korvane-home-XXXXXX").string();
  path_ = mkdtemp(templ.data());
  setenv("HOME", path_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (path_ / ".config").c_str(), 1);
  setenv("XDG_DATA_HOME", (path_ / ".local/share").c_str(), 1);
  std::filesystem::create_directories(Documents());
}

TempHome::~TempHome() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ProgramTest::ProgramTest() {
  ResetGlobals();
  SetCurrentRuntime(&rt);
  rt.SetView(&view);
}

ProgramTest::~ProgramTest() { SetCurrentRuntime(nullptr); }

void ProgramTest::Start() { StartProgram(rt); }

}  // namespace korvane::test
