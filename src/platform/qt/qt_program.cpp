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
  // The web engine shares its GL contexts with the widgets; this must be
  // said before the application exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
