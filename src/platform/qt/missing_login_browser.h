#pragma once
// The engine of a WebBrowser unit when the web engine's plugin is missing or
// does not load: the program runs on, and the login window says, in its
// caption and where the page would be, that the browser component is missing.
// No page ever loads, so NavigateComplete never comes and the window waits
// for the member's Esc.

#include <QPointer>

#include "platform/qt/qt_view.h"
#include "platform/runtime/browser.h"

class QLabel;

namespace korvane {

class MissingLoginBrowser final : public BrowserEngine, public BrowserWidgetSource {
 public:
  // Writes the caption of the unit's window through the runtime.
  explicit MissingLoginBrowser(Unit& unit);
  ~MissingLoginBrowser() override;
  MissingLoginBrowser(const MissingLoginBrowser&) = delete;
  MissingLoginBrowser& operator=(const MissingLoginBrowser&) = delete;

  void Navigate(const Text& address) override { address_ = address; }
  void Reload() override {}
  const Text& Address() const override { return address_; }
  std::intptr_t HandleMessage(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
  QWidget* BrowserWidget() override;

  static const Text& Caption();  // the window's caption
  static const Text& Notice();   // the text shown in the page's place

 private:
  Unit& unit_;
  Text address_;
  QPointer<QWidget> widget_;
};

}  // namespace korvane
