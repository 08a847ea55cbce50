#include "map_watcher.h"

#include <poll.h>

#include <cstdint>
#include <cstdlib>

namespace bench {

MapWatcher::MapWatcher() : connection_(xcb_connect(nullptr, nullptr)) {
  if (xcb_connection_has_error(connection_)) return;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
  ok_ = true;
}

MapWatcher::~MapWatcher() { xcb_disconnect(connection_); }

void MapWatcher::Drain() {
  xcb_flush(connection_);
  while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) std::free(e);
}

bool MapWatcher::WaitForMap(std::chrono::steady_clock::duration limit, const std::function<bool()>& alive) {
  const auto end = std::chrono::steady_clock::now() + limit;
  pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
  while (std::chrono::steady_clock::now() < end) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
      const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                          !reinterpret_cast<xcb_map_notify_event_t*>(e)->override_redirect;
      std::free(e);
      if (mapped) return true;
    }
    if (!alive()) return false;
    poll(&fd, 1, 5);
  }
  return false;
}

}  // namespace bench
