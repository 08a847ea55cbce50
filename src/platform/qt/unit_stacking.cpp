#include "platform/qt/unit_stacking.h"

#include <functional>
#include <set>

namespace korvane {

void StackUnitWidgets(const Window& window, const std::map<UnitId, QWidget*>& widgets) {
  std::set<UnitId> containers;
  for (const auto& unit : window.Units()) {
    if (unit->Design().parent != kWindowUnit) containers.insert(unit->Design().parent);
  }
  // Each pass raises its kind above everything before it, so the covers,
  // raised last, stay in front of the loading marks.
  const auto restack = [&](auto&& pick, auto&& move) {
    for (const auto& unit : window.Units()) {
      auto it = widgets.find(unit->Ref().unit);
      if (it != widgets.end() && pick(*unit)) std::invoke(move, it->second);
    }
  };
  restack([&](const Unit& u) { return containers.contains(u.Ref().unit); }, &QWidget::lower);
  restack([](const Unit& u) { return (u.Design().flags & kLaidOver) != 0; }, [](QWidget* w) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->raise();
  });
  restack([](const Unit& u) { return u.Type() == UnitType::TransLabel; }, &QWidget::raise);
}

}  // namespace korvane
