#include "platform/qt/login_web_engine_loader.h"

#include <QOpenGLContext>
#include <QPluginLoader>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/os/files.h"
#include "platform/os/program_paths.h"
#include "platform/qt/login_web_engine.h"

// QtGui exports it without a public header; QGuiApplication calls it when
// Qt::AA_ShareOpenGLContexts is set before the application is made.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace korvane {

namespace {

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

std::vector<std::string> LoginWebEngineFolders() {
  const std::string folder = ToSystemPath(RunDirectory());
  if (folder.empty() || folder.front() != '/') return {};
  const std::filesystem::path here(folder);
  return {here.string(), (here.parent_path() / "lib" / "korvane").string()};
}

LoginWebEngine* LoadLoginWebEngine(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (folder.empty() || folder.front() != '/') continue;
    const std::filesystem::path file = std::filesystem::path(folder) / kLoginWebEngineFile;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) continue;
    // QPluginLoader keeps one library per file for the whole process, and
    // one instance of the plugin with it.
    ShareGlContextsFromNowOn();
    QPluginLoader loader(QString::fromStdString(file.string()));
    loader.setLoadHints(QLibrary::PreventUnloadHint);
    QObject* root = loader.instance();
    if (auto* engine = qobject_cast<LoginWebEngine*>(root)) return engine;
    std::fprintf(stderr, "korvane: the login browser plugin %s does not load: %s\n", file.c_str(),
                 loader.errorString().toLocal8Bit().constData());
  }
  return nullptr;
}

}  // namespace korvane
