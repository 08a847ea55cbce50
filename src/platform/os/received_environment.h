#pragma once
// The environment this process was started with, kept for the programs it
// starts. The process sets variables for itself later (its toolkit's GL
// integration, its web engine's flags); a program it starts for the user,
// the browser above all, must not run with them.

namespace korvane {

// "NAME=value" entries ending with a null pointer, as posix_spawn takes them:
// a copy of the environment made before main() ran, so before anything of
// ours could change it.
char* const* ReceivedEnvironment();

}  // namespace korvane
