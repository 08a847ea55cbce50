/*
 * Creates a window with its own unit, built from a unit design derived from the window design, and
 * resolves unit ids to its units.
 */
#include "platform/runtime/window.h"

#include "platform/runtime/runtime.h"

namespace korvane {

namespace {

UnitDesign SelfDesign(const WindowDesign& design) {
  UnitDesign self;
  self.ref = UnitRef{design.id, kWindowUnit, UnitType::Window};
  self.name = design.name;
  self.rect = design.rect;
  self.caption = design.caption;
  self.backColour = design.backColour;
  self.events = design.events;
  return self;
}

}  // namespace

Window::Window(Runtime& runtime, const WindowDesign& design)
    : design_(design), selfDesign_(SelfDesign(design)) {
  self_ = std::make_unique<Unit>(runtime, *this, selfDesign_);
}

Window::~Window() {
  // Units go first: their engines and timers may still refer to the window.
  units_.clear();
  self_.reset();
}

// kWindowUnit selects the window's own unit; any other id is searched for linearly, and nullptr
// comes back when no unit has it.
Unit* Window::FindUnit(UnitId id) {
  if (id == kWindowUnit) return self_.get();
  for (auto& unit : units_) {
    if (unit->Ref().unit == id) return unit.get();
  }
  return nullptr;
}

}  // namespace korvane
