#pragma once
// The boundary between the program and the web engine of the login browser.
// The engine's libraries are large and start a GL context and threads of
// their own, so they live in a plugin of ours that is loaded the first time
// the login window opens; the program itself never links them. The plugin
// holds nothing but the engine's page, view and cookie jar: what the login
// browser does with them stays in the program, next to the runtime it talks
// to. Both sides are built from this header in one build.

#include <QNetworkCookie>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>

#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace korvane {

// What the engine tells the browser that owns it, always on the GUI thread
// and never after the view has gone.
struct LoginWebViewEvents {
  enum class Load { Started, Succeeded, Failed, Stopped };
  std::function<void(Load)> loading;
  std::function<void(const QUrl&)> urlChanged;
  std::function<void(QPoint globalPos)> contextMenu;  // the engine's own menu is not shown
  std::function<void()> escape;                       // Esc pressed in the page
  std::function<void(const QNetworkCookie&)> cookieAdded;
  std::function<void(const QNetworkCookie&)> cookieRemoved;
};

// One page in a view of its own, on an off-the-record profile: nothing of the
// login touches the disk here. Silent: the page shows no dialog box and
// writes nothing to the console log. GUI thread only.
class LoginWebView {
 public:
  virtual ~LoginWebView() = default;
  virtual QWidget* Widget() = 0;
  virtual void Load(const QUrl& url) = 0;
  virtual void ShowEmptyPage() = 0;
  virtual void Reload() = 0;
  // `done` gets the script's result (invalid when there was none); it is
  // never called once the view has gone. `isolated` runs the script in a
  // world of its own, out of the page's scripts' reach.
  virtual void RunScript(const QString& script, bool isolated, std::function<void(const QVariant&)> done) = 0;
  virtual QMenu* CreateStandardContextMenu() = 0;
  // The engine's cookie jar; its own changes come back as events.
  virtual void SetCookie(const QNetworkCookie& cookie, const QUrl& origin) = 0;
  virtual void DeleteCookie(const QNetworkCookie& cookie, const QUrl& origin) = 0;
};

class LoginWebEngine {
 public:
  virtual ~LoginWebEngine() = default;
  virtual std::unique_ptr<LoginWebView> CreateView(LoginWebViewEvents events) = 0;
};

}  // namespace korvane

#define KORVANE_LOGIN_WEB_ENGINE_IID "org.korvane.LoginWebEngine/1"
Q_DECLARE_INTERFACE(korvane::LoginWebEngine, KORVANE_LOGIN_WEB_ENGINE_IID)
