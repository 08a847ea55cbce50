#pragma once
// The program, started headless on the test clock, with a home folder of its
// own so that settings and reply files never touch the developer's.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "platform/headless/headless_loop.h"
#include "platform/html/com_object.h"
#include "platform/runtime/runtime.h"

namespace korvane::test {

// A fresh temporary HOME (with XDG folders under it) for one test.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  const std::filesystem::path& Path() const { return path_; }
  // The documents folder the program uses, created on demand.
  std::filesystem::path Documents() const { return path_ / "Documents"; }

 private:
  std::filesystem::path path_;
};

// A full disk for as long as it lives: no byte can be written, yet an empty
// file can still be made. The limit on the bytes a process writes stops
// every user, the superuser too. The settings written behind meet it before
// it ends.
class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

// A file's bytes as the test sees them on disk, and a file written as is
// (folders created).
std::string Slurp(const std::filesystem::path& file);
void Put(const std::filesystem::path& file, const std::string& bytes);

// Records what the program asks of its view.
class TestView : public View {
 public:
  bool HasNotificationArea() const override { return notificationArea; }
  void Activate(Window& w) override { activated.push_back(w.Id()); }
  void SetTrayIcon(Window&, const ByteSet* icon, const Text& tip) override {
    trayShown = icon != nullptr;
    trayTip = tip;
  }
  void PlaySound(const ByteSet& wave) override { sounds.push_back(wave); }

  bool notificationArea = true;
  std::vector<WindowId> activated;
  bool trayShown = false;
  Text trayTip;
  std::vector<ByteSet> sounds;
};

// A viewer without a network: it records what the program asks of it, and a
// test decides which page text it shows and when its loads complete.
class FakeBrowser : public BrowserEngine {
 public:
  explicit FakeBrowser(Unit& unit) : unit_(unit) {}
  void Navigate(const Text& address) override {
    address_ = address;
    navigations.push_back(address);
  }
  void Reload() override { ++reloads; }
  const Text& Address() const override { return address_; }
  std::intptr_t HandleMessage(unsigned message, std::uintptr_t, std::intptr_t) override;

  // The page the viewer shows from now on (its innerText).
  void Show(const Text& pageText);
  // A page-complete event for `address` (the viewer's own address if empty).
  void Complete(const Text& address = {});

  std::vector<Text> navigations;
  int reloads = 0;

 private:
  Unit& unit_;
  Text address_;
  std::shared_ptr<ComDispatch> document_;
};

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest();
  ~ProgramTest() override;

  // The program's start without its message loop (MainWindow loaded, start-up done).
  void Start();
  // Viewers are FakeBrowsers unless a test installs the document engine.
  FakeBrowser& Browser(UnitRef viewer);
  std::map<std::pair<WindowId, UnitId>, FakeBrowser*> fakes;

  TempHome home;
  HeadlessLoop loop{HeadlessLoop::Clock::Virtual};
  TestView view;
  Runtime rt{loop};
};

}  // namespace korvane::test
