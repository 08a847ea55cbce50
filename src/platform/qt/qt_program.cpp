#include "platform/qt/qt_program.h"

#include <unistd.h>

#include <QApplication>

#include <cstdlib>

#include "platform/qt/qt_loop.h"
#include "platform/qt/qt_view.h"
#include "platform/runtime/runtime.h"

namespace korvane {

int RunWithQtView(int argc, char** argv, const std::function<void()>& programEntry) {
  // The login browser's engine refuses to start its sandbox as root, and
  // has no GPU under a virtual display.
  if (geteuid() == 0 && !std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")) {
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 1);
  }
  // Qt::AA_ShareOpenGLContexts is not set: it makes the application create a
  // GL context at once (Mesa's libraries and a dozen threads, about 60 MB)
  // for an engine that most runs never start. The engine's plugin makes the
  // context itself when the login window first opens.
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvane"));

  QtLoop loop;
  Runtime runtime(loop);
  SetCurrentRuntime(&runtime);
  QtView view(runtime);
  runtime.SetView(&view);

  programEntry();

  runtime.SetView(nullptr);
  SetCurrentRuntime(nullptr);
  return 0;
}

}  // namespace korvane
