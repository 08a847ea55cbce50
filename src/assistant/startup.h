#pragma once
// The start-up of the program: MainWindow's Created handler, which sets the
// first globals, loads the canned replies and the answered-thread record, and
// brings every setting from the settings file into its unit.

namespace korvane {

class Runtime;

// Created of MainWindow.
void OnMainWindowCreated();

// Binds the start-up, settings and canned-reply routines to their names in
// the window designs.
void BindStartupRoutines(Runtime& runtime);

}  // namespace korvane
