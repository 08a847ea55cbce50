#include "platform/qt/unit_stacking.h"

#include <set>

namespace korvane {

void StackUnitWidgets(const Window& window, const std::map<UnitId, QWidget*>& widgets) {
  std::set<UnitId> containers;
  for (const auto& unit : window.Units()) {
    if (unit->Design().parent != kWindowUnit) containers.insert(unit->Design().parent);
  }
  for (const auto& unit : window.Units()) {
    auto it = widgets.find(unit->Ref().unit);
    if (it == widgets.end()) continue;
    if (containers.contains(unit->Ref().unit)) it->second->lower();
    if (unit->Type() == UnitType::TransLabel) it->second->raise();
  }
}

}  // namespace korvane
