#pragma once
// What the input hooks on a window's widgets need of the view that made them:
// the unit a widget's input goes to, and whether a widget's signal is the
// user's at all. The view implements it; the hooks know nothing else of it.

#include <cstdint>

#include "platform/runtime/unit.h"

namespace korvane {

// Where input from a widget goes: a unit of the window the widget was made
// for (the serial tells that window from a later load of the same design).
struct UnitKey {
  WindowId window = 0;
  std::uint64_t serial = 0;
  UnitId unit = 0;
};

class InputTarget {
 public:
  // The unit, while its window is the one the widget was made for; null once
  // that window is gone.
  virtual Unit* Resolve(const UnitKey& key) const = 0;
  // True while the view writes runtime state into widgets: signals raised by
  // those writes are not the user's.
  virtual bool Applying() const = 0;
  // Applies what waits for the event loop, so that input meets the widgets
  // as the runtime last left them.
  virtual void FlushPendingChanges() = 0;

 protected:
  ~InputTarget() = default;
};

}  // namespace korvane
