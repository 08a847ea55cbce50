#pragma once
// The engine behind an HtmlViewer or WebBrowser unit. The runtime creates one
// per such unit through the factory the program installs (the document engine
// of html/, or a real browser in the Qt view) and forwards Address writes,
// reloads and the messages of the unit's "Internet Explorer_Server" window.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/text/text.h"

namespace korvane {

class Unit;

// The not-connected marker: the program writes it as a viewer's address when
// the forum cannot be reached; navigating to it ends the load in progress.
inline constexpr char kNotConnectedAddress[] = "1";

class BrowserEngine {
 public:
  virtual ~BrowserEngine() = default;

  // Starts loading `address`; kNotConnectedAddress ends the load in
  // progress. Completion is reported later, on the UI thread, by
  // raising the unit's DocumentComplete (HtmlViewer, once per frame document
  // and then for the top document) or NavigateComplete (WebBrowser).
  virtual void Navigate(const Text& address) = 0;

  // HtmlViewerCommand kReload: loads the current page again.
  virtual void Reload() = 0;

  // The address last navigated to; inside a DocumentComplete handler, the
  // address of the document that the event reports.
  virtual const Text& Address() const = 0;

  // Messages sent to the unit's "Internet Explorer_Server" child window
  // (the registered "WM_HTML_GETOBJECT" among them).
  virtual std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam,
                                      std::intptr_t lParam) = 0;
};

using BrowserFactory = std::function<std::unique_ptr<BrowserEngine>(Unit& unit)>;

}  // namespace korvane
