#pragma once
// Finds and loads the login browser's web engine plugin.

#include <string>
#include <vector>

namespace korvane {

class LoginWebEngine;

// The plugin's file name, the same in every folder.
inline constexpr const char* kLoginWebEngineFile = "korvane_login_browser.so";

// Where the program looks, in order: beside its own executable (the build
// tree) and in ../lib/korvane from there (the install tree). Absolute paths
// only: never the current directory, which anyone may have chosen.
std::vector<std::string> LoginWebEngineFolders();

// The engine from the first of `folders` that holds a plugin that loads,
// loaded once and kept for the rest of the run (the engine cannot be
// unloaded); null when none does, the reasons logged. Relative folders are
// skipped. GUI thread.
LoginWebEngine* LoadLoginWebEngine(const std::vector<std::string>& folders);

}  // namespace korvane
