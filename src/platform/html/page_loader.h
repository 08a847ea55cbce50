#pragma once
// Loading one page with its stylesheets and frames: the blocking part of a
// navigation, run on a loader thread. It touches no unit and no loop; the
// engine hands the result to the UI thread.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/html/html_document.h"
#include "platform/html/page_render.h"
#include "platform/net/fetch.h"

namespace korvane {

using Fetcher = std::function<net::Response(const net::Request&)>;

struct LoadLimits {
  std::chrono::seconds documentTimeout{30};   // the page and each frame
  std::chrono::seconds stylesheetTimeout{10};
  std::chrono::seconds loadBudget{60};        // everything of one navigation
  std::size_t maxDocumentBytes = 8u << 20;
  std::size_t maxStylesheetBytes = 256u << 10;
  int maxFrames = 16;     // per navigation, nested ones included
  int maxFrameDepth = 3;  // frames inside frames inside frames, no deeper
  RenderLimits render;
};

struct LoadedFrame {
  Text address;
  std::shared_ptr<HtmlDocument> document;
};

struct LoadedPage {
  // The page got an answer (any HTTP status) or needs none (about:blank).
  bool answered = false;
  std::shared_ptr<HtmlDocument> top;  // a blank document when not answered
  // Every frame document, in the order of their page-complete events: a
  // frame's own frames before it, all of them before the top document.
  std::vector<LoadedFrame> frames;
};

// `cancelled` is polled between fetches and while a page is styled: a
// navigation that was superseded stops early. A page whose render is
// abandoned (page_render.h) comes out as one that got no answer.
LoadedPage LoadPage(const Text& address, const LoadLimits& limits, const Fetcher& fetch,
                    const std::function<bool()>& cancelled);

}  // namespace korvane
