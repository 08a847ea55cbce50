#pragma once
// The desktop's browser engines: WebBrowser units get a real web browser,
// every other viewer the engine the program would use anyway.

#include <string>
#include <vector>

#include "platform/qt/plugin_loader.h"
#include "platform/runtime/browser.h"

namespace korvane {

// Install with Runtime::SetBrowserFactory on the GUI thread once the
// QApplication exists: QtBrowserFactory(DocumentEngineFactory()). The web
// engine's plugin is looked for in `pluginFolders` when the first WebBrowser
// unit is made (the login window opens), not before; without it the unit
// gets a MissingLoginBrowser.
BrowserFactory QtBrowserFactory(BrowserFactory otherViewers,
                                std::vector<std::string> pluginFolders = PluginFolders());

}  // namespace korvane
