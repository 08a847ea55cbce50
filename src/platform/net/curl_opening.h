#pragma once
// When libcurl may be opened. Opening it takes the dynamic loader's locks for
// about 20 ms, and every thread start waits for them: a request started while
// the first window is being made (a viewer loading its page) would stall the
// UI thread that long. The view holds the opening back until its loop first
// goes idle, the window then on screen.

#include <chrono>

namespace korvane::net {

// Until ReleaseCurlOpening() or `limit` has passed, a worker that needs
// libcurl waits. The holding thread itself never waits: its own first use
// opens the library at once.
void HoldCurlOpening(std::chrono::milliseconds limit = std::chrono::milliseconds(300));
void ReleaseCurlOpening();

// Blocks while the opening is held (curl_library.cpp).
void WaitUntilCurlMayOpen();

}  // namespace korvane::net
