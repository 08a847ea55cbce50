#include "platform/qt/login_web_engine_loader.h"

#include <QPluginLoader>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/os/files.h"
#include "platform/os/program_paths.h"
#include "platform/qt/login_web_engine.h"

namespace korvane {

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
