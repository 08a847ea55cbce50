#include "platform/qt/qt_program.h"

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>

#include <cstdlib>
#include <cstring>

#include "platform/net/curl_opening.h"
#include "platform/qt/qt_loop.h"
#include "platform/qt/qt_view.h"
#include "platform/runtime/runtime.h"

namespace korvane {

void PrepareQtEnvironment() {
  // The login browser's engine refuses to start its sandbox as root, and
  // has no GPU under a virtual display.
  if (geteuid() == 0 && !std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")) {
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 1);
  }
  // Nothing here draws through GL: the widgets paint in software and so does
  // the login browser's view. Yet as the web engine starts it asks whether GL
  // may run on threads, and the X11 platform answers by loading the GL
  // driver (Mesa, its compiler) for a trial context: a third of the login
  // window's first opening, and memory for the rest of the run.
  if (!std::getenv("QT_XCB_GL_INTEGRATION")) setenv("QT_XCB_GL_INTEGRATION", "none", 1);
}

bool WebEngineSandboxIsOff() {
  const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const char* disable = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
  // The variable counts whatever its value: better to say once too often
  // that the sandbox is off than once too few.
  return (flags != nullptr && std::strstr(flags, "--no-sandbox") != nullptr) || disable != nullptr;
}

int RunWithQtView(int argc, char** argv, const std::function<void()>& programEntry) {
  PrepareQtEnvironment();
  // Qt::AA_ShareOpenGLContexts is not set: it makes the application create a
  // GL context at once (Mesa's libraries and a dozen threads, about 60 MB)
  // for an engine that most runs never start and that draws in software.
  // The plugin loader hands the engine the context it asks for, uncreated.
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvane"));

  // Requests started while the first window is made wait to open libcurl
  // until the loop first goes idle, the window then shown.
  net::HoldCurlOpening();
  QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &app,
      [] { net::ReleaseCurlOpening(); }, Qt::SingleShotConnection);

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
