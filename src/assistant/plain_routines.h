#pragma once
// Binding routines that take nothing from their event.

#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/runtime/runtime.h"

namespace korvane {

using PlainRoutine = void (*)();

inline void BindPlainRoutines(Runtime& runtime,
                              std::initializer_list<std::pair<std::string_view, PlainRoutine>> routines) {
  for (const auto& [name, routine] : routines) {
    runtime.BindRoutine(name, [routine = routine](Event&) { routine(); });
  }
}

}  // namespace korvane
