#include "platform/qt/plugin_loader.h"

#include <QOpenGLContext>
#include <QPluginLoader>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "platform/os/files.h"
#include "platform/os/program_paths.h"
#include "platform/qt/login_web_engine.h"
#include "platform/qt/qt_program.h"
#include "platform/qt/sound_player.h"

// QtGui exports it without a public header; QGuiApplication calls it when
// Qt::AA_ShareOpenGLContexts is set before the application is made.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace korvane {

namespace {

// The files of that name in the absolute ones of `folders`, in their order.
std::vector<std::filesystem::path> Candidates(const char* file, const std::vector<std::string>& folders) {
  std::vector<std::filesystem::path> found;
  for (const std::string& folder : folders) {
    if (folder.empty() || folder.front() != '/') continue;
    std::filesystem::path path = std::filesystem::path(folder) / file;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) found.push_back(std::move(path));
  }
  return found;
}

// A plugin that is not there leaves the login window or the sound without a
// word otherwise. Said once for each search: the sound output is looked for
// again at every sound.
void SayWhereItWasSought(const char* file, const std::vector<std::string>& folders) {
  std::string searched;
  for (const std::string& folder : folders) {
    if (folder.empty() || folder.front() != '/') continue;
    searched += (searched.empty() ? "" : ", ") + folder;
  }
  static std::set<std::string> said;
  if (!said.insert(file + (":" + searched)).second) return;
  std::fprintf(stderr, "korvane: the plugin %s was not found; searched: %s\n", file,
               searched.empty() ? "no folder" : searched.c_str());
}

// The web engine reads the application's shared GL context when it starts
// (without one it dereferences a null pointer). It never draws through it:
// the plugin has its view drawn by Qt Quick's software renderer, and the
// engine then composites its pages in software too. So the context is given
// but never created: creating it would load Mesa, start its threads and
// compile shaders, a third of the window's first opening. Qt would make one
// at start when told to before the application exists, in every run.
void ShareGlContextsFromNowOn() {
  if (QOpenGLContext::globalShareContext()) return;
  qt_gl_set_global_share_context(new QOpenGLContext());  // kept for the rest of the run
}

}  // namespace

std::vector<std::string> PluginFolders() {
  const std::string folder = ToSystemPath(RunDirectory());
  if (folder.empty() || folder.front() != '/') return {};
  const std::filesystem::path here(folder);
  return {here.string(), (here.parent_path() / "lib" / "korvane" / "plugins").string()};
}

QObject* LoadPlugin(const char* file, const std::vector<std::string>& folders) {
  const std::vector<std::filesystem::path> candidates = Candidates(file, folders);
  if (candidates.empty()) SayWhereItWasSought(file, folders);
  for (const std::filesystem::path& path : candidates) {
    // QPluginLoader keeps one library per file for the whole process, and
    // one instance of the plugin with it.
    QPluginLoader loader(QString::fromStdString(path.string()));
    loader.setLoadHints(QLibrary::PreventUnloadHint);
    if (QObject* root = loader.instance()) return root;
    std::fprintf(stderr, "korvane: the plugin %s does not load: %s\n", path.c_str(),
                 loader.errorString().toLocal8Bit().constData());
  }
  return nullptr;
}

LoginWebEngine* LoadLoginWebEngine(const std::vector<std::string>& folders) {
  // Only when there is an engine to share with: a missing plugin costs nothing.
  if (!Candidates(kLoginWebEngineFile, folders).empty()) ShareGlContextsFromNowOn();
  auto* engine = qobject_cast<LoginWebEngine*>(LoadPlugin(kLoginWebEngineFile, folders));
  static bool saidUnsandboxed = false;
  if (engine != nullptr && !saidUnsandboxed && WebEngineSandboxIsOff()) {
    saidUnsandboxed = true;
    std::fprintf(stderr, "korvane: the login browser runs without its sandbox\n");
  }
  return engine;
}

SoundPlayer* LoadSoundPlayer(const std::vector<std::string>& folders) {
  return qobject_cast<SoundPlayer*>(LoadPlugin(kSoundPlayerFile, folders));
}

}  // namespace korvane
