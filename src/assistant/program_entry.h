#pragma once
// The skeleton of the process: what happens before the first window shows,
// and the clean-up of the orderly end.

namespace korvane {

class Runtime;

// Everything of the start but the message loop: the runtime's window designs
// and routines, the empty page-document holder, the exit clean-up, and
// MainWindow loaded (its Created handler does the rest of the start-up). Tests
// drive the program from here without running the message loop.
void StartProgram(Runtime& runtime);

// The whole start, then the message loop; 0 once the loop has ended.
int ProgramEntry(Runtime& runtime);

// The orderly end: releases the global texts and the page-document holder.
void FreeGlobalsAtExit();

// Binds every routine of the program to its name in the window designs.
void BindRoutines(Runtime& runtime);

}  // namespace korvane
