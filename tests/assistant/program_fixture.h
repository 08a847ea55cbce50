#pragma once
// The program, started headless on the test clock, with a home folder of its
// own so that settings and reply files never touch the developer's.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/headless/headless_loop.h"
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

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest();
  ~ProgramTest() override;

  // Steps 1 to 5 of the program's start (MainWindow loaded, start-up done).
  void Start();
  // Whether to give the viewers the real document engine (needs a forum).
  bool useDocumentEngine = false;

  TempHome home;
  HeadlessLoop loop{HeadlessLoop::Clock::Virtual};
  TestView view;
  Runtime rt{loop};
};

}  // namespace korvane::test
