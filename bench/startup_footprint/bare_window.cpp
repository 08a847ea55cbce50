// The anchor of the start-up and idle figures: the least a Qt Widgets program
// on this machine costs. Built twice: plain, and with the web engine linked
// (but never used) as the program had it, which shows what linking it costs.

#include <QApplication>
#include <QLabel>

#ifdef BARE_WINDOW_WITH_WEBENGINE
#include <QWebEngineView>
#endif

int main(int argc, char** argv) {
#ifdef BARE_WINDOW_WITH_WEBENGINE
  // What a program that may embed the engine later must say before the
  // application exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
  QApplication app(argc, argv);
#ifdef BARE_WINDOW_WITH_WEBENGINE
  // Never true: keeps the engine's libraries a real dependency of the binary.
  if (argc > 1000) QWebEngineView().show();
#endif
  QLabel window(QStringLiteral("bare window"));
  window.resize(560, 400);
  window.show();
  return QApplication::exec();
}
