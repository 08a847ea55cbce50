#pragma once
// The document engine behind HtmlViewer and WebBrowser units: navigation
// through the net layer on a loader thread, the page-complete events on the UI
// thread, and the document the page-text reader fetches with
// "WM_HTML_GETOBJECT".

#include <memory>

#include "platform/html/page_loader.h"
#include "platform/runtime/browser.h"

namespace korvane {

inline constexpr char kHtmlGetObjectMessage[] = "WM_HTML_GETOBJECT";

struct DocumentEngineOptions {
  Fetcher fetch;  // empty: net::Transfer on the shared cookie store
  LoadLimits limits;
};

// Install with Runtime::SetBrowserFactory.
BrowserFactory DocumentEngineFactory(DocumentEngineOptions options = {});

// Loads that have not ended yet. A load signals its end to the loop
// (WorkerSignal) and touches the loop once more right after; whoever destroys
// a loop waits for this to reach 0 first.
int RunningDocumentLoaders();

}  // namespace korvane
