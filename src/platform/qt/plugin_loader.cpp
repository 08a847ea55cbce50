#include "platform/qt/plugin_loader.h"

#include <QOpenGLContext>
#include <QPluginLoader>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/os/files.h"
#include "platform/os/program_paths.h"
#include "platform/qt/login_web_engine.h"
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

// The web engine draws through a GL context shared with the application's.
// Qt makes that context at start when told to before the application exists,
// which would load Mesa and start its threads in every run; the engine is
// given one now instead, the first time it loads, and reads it then (without
// it the engine dereferences a null context).
void ShareGlContextsFromNowOn() {
  if (QOpenGLContext::globalShareContext()) return;
  auto* context = new QOpenGLContext();  // kept for the rest of the run, as Qt's own would be
  context->create();
  qt_gl_set_global_share_context(context);
}

}  // namespace

std::vector<std::string> PluginFolders() {
  const std::string folder = ToSystemPath(RunDirectory());
  if (folder.empty() || folder.front() != '/') return {};
  const std::filesystem::path here(folder);
  return {here.string(), (here.parent_path() / "lib" / "korvane").string()};
}

QObject* LoadPlugin(const char* file, const std::vector<std::string>& folders) {
  for (const std::filesystem::path& path : Candidates(file, folders)) {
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
  return qobject_cast<LoginWebEngine*>(LoadPlugin(kLoginWebEngineFile, folders));
}

SoundPlayer* LoadSoundPlayer(const std::vector<std::string>& folders) {
  return qobject_cast<SoundPlayer*>(LoadPlugin(kSoundPlayerFile, folders));
}

}  // namespace korvane
