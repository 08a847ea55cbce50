/*
 * The window owns its own unit and its other units but only refers to its design, which must
 * outlive it; Runtime, a friend, reaches the private units list, modal flag and owner id.
 */
#pragma once
// A loaded window: its design, its own unit (unit 0) and its units.

#include <memory>
#include <vector>

#include "platform/runtime/design.h"
#include "platform/runtime/unit.h"

namespace korvane {

class Window {
 public:
  Window(Runtime& runtime, const WindowDesign& design);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const WindowDesign& Design() const { return design_; }
  WindowId Id() const { return design_.id; }
  Unit& Self() { return *self_; }
  const Unit& Self() const { return *self_; }
  Unit* FindUnit(UnitId id);
  const std::vector<std::unique_ptr<Unit>>& Units() const { return units_; }
  int Handle() const { return self_->Handle(); }

  bool IsModal() const { return modal_; }
  WindowId OwnerId() const { return owner_; }

 private:
  friend class Runtime;
  const WindowDesign& design_;
  // Declared before self_, so it is built before, and destroyed after, the unit made on it.
  UnitDesign selfDesign_;
  std::unique_ptr<Unit> self_;
  std::vector<std::unique_ptr<Unit>> units_;
  bool modal_ = false;
  WindowId owner_ = 0;
  bool destroying_ = false;
};

}  // namespace korvane
