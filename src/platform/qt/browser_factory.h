#pragma once
// The desktop's browser engines: WebBrowser units get a real web browser,
// every other viewer the engine the program would use anyway.

#include "platform/runtime/browser.h"

namespace korvane {

// Install with Runtime::SetBrowserFactory on the GUI thread once the
// QApplication exists: QtBrowserFactory(DocumentEngineFactory()).
BrowserFactory QtBrowserFactory(BrowserFactory otherViewers);

}  // namespace korvane
