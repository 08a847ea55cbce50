#pragma once
// The four windows' designs, for a runtime to load.

namespace korvane {
class Runtime;
}

namespace korvane::forms {

void RegisterDesigns(Runtime& runtime);

}  // namespace korvane::forms
