#pragma once
// Binds the routines of the notices and messages to their names in the
// window designs.

namespace korvane {

class Runtime;

void BindNoticeRoutines(Runtime& runtime);

}  // namespace korvane
