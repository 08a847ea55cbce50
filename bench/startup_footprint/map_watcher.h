#pragma once
// Watches the X display's root window for a top-level window being mapped:
// the moment a started program first shows a window.

#include <xcb/xcb.h>

#include <chrono>
#include <functional>

namespace bench {

class MapWatcher {
 public:
  MapWatcher();  // connects to $DISPLAY
  ~MapWatcher();
  MapWatcher(const MapWatcher&) = delete;
  MapWatcher& operator=(const MapWatcher&) = delete;
  bool Ok() const { return ok_; }

  // Forgets what was mapped so far.
  void Drain();

  // Waits for an ordinary window (not a menu or tooltip, which bypass the
  // window manager) to be mapped; false after `limit` or once `alive` says
  // the program has gone.
  bool WaitForMap(std::chrono::steady_clock::duration limit, const std::function<bool()>& alive);

 private:
  xcb_connection_t* connection_;
  bool ok_ = false;
};

}  // namespace bench
