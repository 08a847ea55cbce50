#pragma once
// Finds and loads the view's plugins: the libraries that are large or start
// threads of their own (the login browser's web engine, the sound output)
// and that most runs never need, so the program does not link them.

#include <string>
#include <vector>

class QObject;

namespace korvane {

class LoginWebEngine;
class SoundPlayer;

// The plugins' file names, the same in every folder.
inline constexpr const char* kLoginWebEngineFile = "korvane_login_browser.so";
inline constexpr const char* kSoundPlayerFile = "korvane_sound_output.so";

// Where the program looks, in order: beside its own executable (the build
// tree) and in ../lib/korvane/plugins from there (the install tree). Absolute paths
// only: never the current directory, which anyone may have chosen.
std::vector<std::string> PluginFolders();

// The root object of `file` from the first of `folders` that holds a plugin
// that loads, loaded once and kept for the rest of the run; null when none
// does, the reasons logged: why a file found does not load, or once which
// folders were searched when none holds it. Relative folders are skipped.
// GUI thread.
QObject* LoadPlugin(const char* file, const std::vector<std::string>& folders);

// The two plugins by their interfaces; null when missing or not loadable.
// The first web engine loaded without its sandbox says so on stderr.
LoginWebEngine* LoadLoginWebEngine(const std::vector<std::string>& folders);
SoundPlayer* LoadSoundPlayer(const std::vector<std::string>& folders);

}  // namespace korvane
