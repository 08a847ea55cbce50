#pragma once
// The engine behind a WebBrowser unit on the desktop: a real web browser (Qt
// WebEngine, reached through its plugin) in which the member logs in. It
// keeps its cookies in step with the shared store, raises NavigateComplete
// when a page has loaded, keeps the page's text at hand for
// "WM_HTML_GETOBJECT", shows no dialogs of its own, and asks the unit before
// it shows its context menu.

#include <QObject>

#include <functional>
#include <memory>

#include "platform/net/cookie_store.h"
#include "platform/qt/login_web_engine.h"
#include "platform/qt/qt_view.h"
#include "platform/runtime/browser.h"

namespace korvane {

class CookieBridge;
class ComDispatch;

class WebLoginBrowser final : public BrowserEngine, public BrowserWidgetSource {
 public:
  // GUI thread, with the QApplication made. `engine` and `cookies` must
  // outlive the browser.
  WebLoginBrowser(Unit& unit, LoginWebEngine& engine, net::CookieStore& cookies = net::SharedCookies());
  ~WebLoginBrowser() override;
  WebLoginBrowser(const WebLoginBrowser&) = delete;
  WebLoginBrowser& operator=(const WebLoginBrowser&) = delete;

  // Loads `address` once the store's cookies are in the browser; "1", the
  // not-connected marker, ends the load in progress with an empty page.
  void Navigate(const Text& address) override;
  void Reload() override;
  // The page's current address; before the first page shows, the address
  // last navigated to.
  const Text& Address() const override;
  std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
  QWidget* BrowserWidget() override;

  // The innerText of the page, GBK with CR LF, as last read from the page
  // (it is read again after every load and every 200 ms).
  const Text& PageText() const { return text_; }
  // Runs `script` beside the page's own scripts; `done` gets its result.
  void RunScript(const QString& script, std::function<void(const QVariant&)> done = nullptr);

  // How long a finished load may wait for the page's text before
  // NavigateComplete is raised without it, and how often the text is read.
  static constexpr int kTextPatienceMs = 3000;
  static constexpr int kTextRefreshMs = 200;
  // How long the first navigation waits for the engine to confirm the
  // store's cookies.
  static constexpr int kCookiePatienceMs = 2000;
  // Text beyond this many characters is not kept.
  static constexpr int kMaxTextChars = 4 << 20;

 private:
  struct Link;

  void Load(const Text& address);
  void OnLoading(LoginWebViewEvents::Load load);
  void OnLoadFinished(bool stopped);
  void RequestText(std::uint64_t completing);
  void TextArrived(const QString& text);
  void Complete(std::uint64_t completing);
  void ContextMenuRequested(QPoint globalPos);
  void EscapePressed();

  Unit& unit_;
  std::shared_ptr<Link> link_;
  const unsigned getObjectMessage_;
  std::unique_ptr<QObject> context_;  // receiver of our own timers; goes first
  std::unique_ptr<LoginWebView> web_;
  std::unique_ptr<CookieBridge> bridge_;
  bool cookiesReady_ = false;
  bool hasPendingLoad_ = false;
  Text pendingLoad_;
  Text address_;        // the address last navigated to
  Text pageAddress_;    // the page's address once it has one
  bool notConnected_ = false;
  bool loading_ = false;             // a load of the page is under way
  Text text_;
  std::shared_ptr<ComDispatch> document_;
  std::uint64_t loads_ = 0;          // finished loads so far
  std::uint64_t completing_ = 0;     // the load whose NavigateComplete is due, 0 none
  bool textRequested_ = false;       // a read is on its way
  std::int64_t textRequestedAt_ = 0; // ms, steady clock
};

}  // namespace korvane
