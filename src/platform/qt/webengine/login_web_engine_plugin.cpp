#include "platform/qt/webengine/login_web_engine_plugin.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QQuickWindow>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace korvane {

namespace {

// Silent mode: the page shows no dialog box of its own and writes nothing to
// the console log (a login page may print what the member typed).
class SilentPage final : public QWebEnginePage {
 public:
  SilentPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

 protected:
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
  QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }
};

// The widget: its context menu and Esc go to the owner first.
class View final : public QWebEngineView {
 public:
  View(std::function<void(QPoint)> contextMenu, std::function<void()> escape)
      : contextMenu_(std::move(contextMenu)), escape_(std::move(escape)) {}

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    event->accept();
    if (contextMenu_) contextMenu_(event->globalPos());
  }

  bool event(QEvent* event) override {
    // The page is drawn by a child widget that takes the keyboard; Esc that
    // it keeps for the page must still close the window.
    if (event->type() == QEvent::ChildAdded) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child->isWidgetType()) child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && escape_) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) escape_();
    }
    return QWebEngineView::eventFilter(watched, event);
  }

 private:
  std::function<void(QPoint)> contextMenu_;
  std::function<void()> escape_;
};

LoginWebViewEvents::Load LoadOf(QWebEngineLoadingInfo::LoadStatus status) {
  switch (status) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      return LoginWebViewEvents::Load::Started;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      return LoginWebViewEvents::Load::Succeeded;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
      return LoginWebViewEvents::Load::Stopped;
    case QWebEngineLoadingInfo::LoadFailedStatus:
      break;
  }
  return LoginWebViewEvents::Load::Failed;
}

class WebView final : public LoginWebView {
 public:
  explicit WebView(LoginWebViewEvents events)
      : events_(std::move(events)), context_(std::make_unique<QObject>()), alive_(std::make_shared<bool>(true)) {
    // Off the record: a profile without a storage name keeps nothing on disk.
    profile_ = new QWebEngineProfile();
    page_ = new SilentPage(profile_.data(), nullptr);
    view_ = new View(events_.contextMenu, events_.escape);
    view_->setPage(page_.data());
    QObject::connect(page_.data(), &QWebEnginePage::loadingChanged, context_.get(),
                     [this](const QWebEngineLoadingInfo& info) {
                       if (events_.loading) events_.loading(LoadOf(info.status()));
                     });
    QObject::connect(page_.data(), &QWebEnginePage::urlChanged, context_.get(), [this](const QUrl& url) {
      if (events_.urlChanged) events_.urlChanged(url);
    });
    QWebEngineCookieStore* cookies = profile_->cookieStore();
    QObject::connect(cookies, &QWebEngineCookieStore::cookieAdded, context_.get(),
                     [this](const QNetworkCookie& cookie) {
                       if (events_.cookieAdded) events_.cookieAdded(cookie);
                     });
    QObject::connect(cookies, &QWebEngineCookieStore::cookieRemoved, context_.get(),
                     [this](const QNetworkCookie& cookie) {
                       if (events_.cookieRemoved) events_.cookieRemoved(cookie);
                     });
  }

  ~WebView() override {
    *alive_ = false;
    context_.reset();  // no event after this
    // The page before its profile; the view (wherever its owner put it) first.
    delete view_.data();
    delete page_.data();
    delete profile_.data();
  }

  QWidget* Widget() override { return view_.data(); }

  void Load(const QUrl& url) override {
    if (page_) page_->load(url);
  }

  void ShowEmptyPage() override {
    if (page_) page_->setHtml(QString());
  }

  void Reload() override {
    if (page_) page_->triggerAction(QWebEnginePage::Reload);
  }

  void RunScript(const QString& script, bool isolated, std::function<void(const QVariant&)> done) override {
    if (!page_) return;
    std::shared_ptr<bool> alive = alive_;
    page_->runJavaScript(script, isolated ? QWebEngineScript::ApplicationWorld : QWebEngineScript::MainWorld,
                         [alive, done = std::move(done)](const QVariant& result) {
                           if (*alive && done) done(result);
                         });
  }

  QMenu* CreateStandardContextMenu() override { return view_ ? view_->createStandardContextMenu() : nullptr; }

  void SetCookie(const QNetworkCookie& cookie, const QUrl& origin) override {
    if (profile_) profile_->cookieStore()->setCookie(cookie, origin);
  }

  void DeleteCookie(const QNetworkCookie& cookie, const QUrl& origin) override {
    if (profile_) profile_->cookieStore()->deleteCookie(cookie, origin);
  }

 private:
  LoginWebViewEvents events_;
  std::unique_ptr<QObject> context_;  // receiver of the engine's signals; goes first
  std::shared_ptr<bool> alive_;       // script results that come late find it false
  QPointer<QWebEngineProfile> profile_;
  QPointer<SilentPage> page_;
  QPointer<View> view_;
};

}  // namespace

LoginWebEnginePlugin::LoginWebEnginePlugin() {
  // Before the engine's first view. A login page needs no GPU: drawn in
  // software, an opening makes no GL context for its window, compiles no
  // shaders and copies no frame into a texture, and the engine leaves the
  // GPU alone: the shared GL context the program hands it is never created.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

std::unique_ptr<LoginWebView> LoginWebEnginePlugin::CreateView(LoginWebViewEvents events) {
  return std::make_unique<WebView>(std::move(events));
}

}  // namespace korvane
