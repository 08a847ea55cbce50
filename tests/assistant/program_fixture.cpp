#include "program_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "assistant/globals.h"
#include "assistant/program_entry.h"
#include "platform/os/ini_write_behind.h"
#include "platform/html/document_engine.h"
#include "web/forum_settings.h"

namespace korvane::test {

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

FullDisk::FullDisk() {
  getrlimit(RLIMIT_FSIZE, &old_);
  rlimit none = old_;
  none.rlim_cur = 0;
  oldHandler_ = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &none);
}

FullDisk::~FullDisk() {
  FlushIniWrites();
  setrlimit(RLIMIT_FSIZE, &old_);
  signal(SIGXFSZ, oldHandler_);
}

TempHome::TempHome() {
  std::string templ = (std::filesystem::temp_directory_path() / "korvane-home-XXXXXX").string();
  path_ = mkdtemp(templ.data());
  setenv("HOME", path_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (path_ / ".config").c_str(), 1);
  setenv("XDG_DATA_HOME", (path_ / ".local/share").c_str(), 1);
  std::filesystem::create_directories(Documents());
}

TempHome::~TempHome() {
  // Nothing written behind may land in the next test's home, or recreate this one.
  FlushIniWrites();
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

namespace {

// The document a FakeBrowser hands out: its root element's innerText.
class FakeDocument : public ComDispatch {
 public:
  explicit FakeDocument(Text text) : root_(std::make_shared<Root>(std::move(text))) {}
  bool Supports(Iid iid) const override { return iid == IID_IHTMLDocument2; }
  bool GetProperty(std::string_view member, ComValue& value) const override {
    if (member != "documentElement") return false;
    value = std::static_pointer_cast<ComDispatch>(root_);
    return true;
  }

 private:
  struct Root : ComDispatch {
    explicit Root(Text t) : text(std::move(t)) {}
    bool Supports(Iid) const override { return true; }
    bool GetProperty(std::string_view member, ComValue& value) const override {
      if (member != "innerText") return false;
      value = text;
      return true;
    }
    Text text;
  };
  std::shared_ptr<Root> root_;
};

}  // namespace

std::intptr_t FakeBrowser::HandleMessage(unsigned message, std::uintptr_t, std::intptr_t) {
  if (message != unit_.GetRuntime().Windows().RegisterMessage("WM_HTML_GETOBJECT")) return 0;
  return LresultFromObject(document_);
}

void FakeBrowser::Show(const Text& pageText) { document_ = std::make_shared<FakeDocument>(pageText); }

void FakeBrowser::Complete(const Text& address) {
  if (!address.empty()) address_ = address;
  Event e;
  e.kind = unit_.Type() == UnitType::WebBrowser ? EventKind::NavigateComplete : EventKind::DocumentComplete;
  e.text = address_;
  unit_.Raise(e);
}

ProgramTest::ProgramTest() {
  ResetGlobals();
  // Nothing listens there: a fetch that a test did not point at a forum fails
  // at once instead of reaching whatever runs on the default port.
  SetForumBaseAddress("http://127.0.0.1:1");
  SetCurrentRuntime(&rt);
  rt.SetView(&view);
  rt.SetBrowserFactory([this](Unit& unit) {
    auto fake = std::make_unique<FakeBrowser>(unit);
    fakes[{unit.Ref().window, unit.Ref().unit}] = fake.get();
    return fake;
  });
}

FakeBrowser& ProgramTest::Browser(UnitRef viewer) {
  auto it = fakes.find({viewer.window, viewer.unit});
  if (it == fakes.end()) {
    ADD_FAILURE() << "no browser for that unit";
    std::abort();
  }
  return *it->second;
}

ProgramTest::~ProgramTest() {
  // Loader threads of the document engine post into the loop: let them end
  // before it goes (their forum has stopped, so they end quickly).
  for (int i = 0; i < 1000 && RunningDocumentLoaders() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  SetCurrentRuntime(nullptr);
}

void ProgramTest::Start() { StartProgram(rt); }

}  // namespace korvane::test
