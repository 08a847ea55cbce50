#include "platform/qt/browser_factory.h"

#include "platform/qt/web_login_browser.h"
#include "platform/runtime/unit.h"

namespace korvane {

BrowserFactory QtBrowserFactory(BrowserFactory otherViewers) {
  return [otherViewers = std::move(otherViewers)](Unit& unit) -> std::unique_ptr<BrowserEngine> {
    if (unit.Type() == UnitType::WebBrowser) return std::make_unique<WebLoginBrowser>(unit);
    return otherViewers ? otherViewers(unit) : nullptr;
  };
}

}  // namespace korvane
