/*
 * Builds a factory that gives each WebBrowser unit a WebLoginBrowser when the login engine loads
 * from the plugin folders, and a MissingLoginBrowser when it does not. Every other unit goes to
 * the given factory, or gets nothing when there is none.
 */
#include "platform/qt/browser_factory.h"

#include "platform/qt/missing_login_browser.h"
#include "platform/qt/web_login_browser.h"
#include "platform/runtime/unit.h"

namespace korvane {

BrowserFactory QtBrowserFactory(BrowserFactory otherViewers, std::vector<std::string> pluginFolders) {
  return [otherViewers = std::move(otherViewers),
          pluginFolders = std::move(pluginFolders)](Unit& unit) -> std::unique_ptr<BrowserEngine> {
    if (unit.Type() == UnitType::WebBrowser) {
      if (LoginWebEngine* engine = LoadLoginWebEngine(pluginFolders)) {
        return std::make_unique<WebLoginBrowser>(unit, *engine);
      }
      return std::make_unique<MissingLoginBrowser>(unit);
    }
    return otherViewers ? otherViewers(unit) : nullptr;
  };
}

}  // namespace korvane
