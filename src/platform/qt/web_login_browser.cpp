#include "platform/qt/web_login_browser.h"

#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <chrono>

#include "platform/html/document_engine.h"
#include "platform/html/html_document.h"
#include "platform/qt/cookie_bridge.h"
#include "platform/qt/qt_text.h"
#include "platform/runtime/input.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/unit.h"

namespace korvane {

namespace {

// The root element's text, read in a world of its own so that the page's
// scripts cannot stand in for innerText.
const QString kInnerTextScript =
    QStringLiteral("document.documentElement ? document.documentElement.innerText : ''");

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Posted work reaches the engine through this; the engine clears it first
// thing when it goes, and late work then does nothing.
struct WebLoginBrowser::Link {
  WebLoginBrowser* engine = nullptr;
};

WebLoginBrowser::WebLoginBrowser(Unit& unit, LoginWebEngine& engine, net::CookieStore& cookies)
    : unit_(unit),
      link_(std::make_shared<Link>()),
      getObjectMessage_(unit.GetRuntime().Windows().RegisterMessage(kHtmlGetObjectMessage)),
      context_(std::make_unique<QObject>()),
      document_(HtmlDocument::Parsed({}, {})) {
  link_->engine = this;
  LoginWebViewEvents events;
  events.loading = [this](LoginWebViewEvents::Load load) { OnLoading(load); };
  events.urlChanged = [this](const QUrl& url) {
    if (!url.isEmpty() && !notConnected_) pageAddress_ = FromQString(url.toString(QUrl::FullyEncoded));
  };
  events.contextMenu = [this](QPoint at) { ContextMenuRequested(at); };
  events.escape = [this] { EscapePressed(); };
  events.cookieAdded = [this](const QNetworkCookie& cookie) {
    if (bridge_) bridge_->OnBrowserAdded(cookie);
  };
  events.cookieRemoved = [this](const QNetworkCookie& cookie) {
    if (bridge_) bridge_->OnBrowserRemoved(cookie);
  };
  web_ = engine.CreateView(std::move(events));

  // CheckLoginState reads the text synchronously; the page gives it only
  // asynchronously, so the latest is kept at hand.
  auto* refresh = new QTimer(context_.get());
  QObject::connect(refresh, &QTimer::timeout, context_.get(), [this] { RequestText(0); });
  refresh->start(kTextRefreshMs);

  bridge_ = std::make_unique<CookieBridge>(*web_, cookies);
  bridge_->Start(
      [this] {
        cookiesReady_ = true;
        if (hasPendingLoad_) {
          hasPendingLoad_ = false;
          Load(pendingLoad_);
        }
      },
      std::chrono::milliseconds(kCookiePatienceMs));
}

WebLoginBrowser::~WebLoginBrowser() {
  link_->engine = nullptr;
  context_.reset();
  bridge_.reset();
  web_.reset();
}

void WebLoginBrowser::OnLoading(LoginWebViewEvents::Load load) {
  switch (load) {
    case LoginWebViewEvents::Load::Started:
      loading_ = true;
      break;
    case LoginWebViewEvents::Load::Succeeded:
    case LoginWebViewEvents::Load::Failed:
      loading_ = false;
      OnLoadFinished(false);
      break;
    case LoginWebViewEvents::Load::Stopped:
      loading_ = false;
      OnLoadFinished(true);
      break;
  }
}

QWidget* WebLoginBrowser::BrowserWidget() { return web_->Widget(); }

void WebLoginBrowser::RunScript(const QString& script, std::function<void(const QVariant&)> done) {
  web_->RunScript(script, /*isolated=*/false, std::move(done));
}

void WebLoginBrowser::Navigate(const Text& address) {
  address_ = address;
  if (!cookiesReady_) {
    // The store's cookies go in first: the first request must carry the login.
    pendingLoad_ = address;
    hasPendingLoad_ = true;
    return;
  }
  Load(address);
}

void WebLoginBrowser::Load(const Text& address) {
  if (address == kNotConnectedAddress) {
    notConnected_ = true;
    pageAddress_ = address;
    web_->ShowEmptyPage();
    return;
  }
  notConnected_ = false;
  web_->Load(QUrl::fromUserInput(ToQString(address)));
}

void WebLoginBrowser::Reload() {
  if (address_.empty()) return;
  if (!cookiesReady_ || notConnected_) {
    Navigate(address_);
    return;
  }
  web_->Reload();
}

const Text& WebLoginBrowser::Address() const { return pageAddress_.empty() ? address_ : pageAddress_; }

std::intptr_t WebLoginBrowser::HandleMessage(unsigned message, std::uintptr_t, std::intptr_t) {
  if (message != getObjectMessage_) return 0;
  return LresultFromObject(document_);
}

void WebLoginBrowser::OnLoadFinished(bool stopped) {
  // A load stopped by the next navigation completes nothing; that one will.
  if (stopped) return;
  const std::uint64_t id = ++loads_;
  completing_ = id;
  RequestText(id);
  QTimer::singleShot(kTextPatienceMs, context_.get(), [this, id] {
    // A page whose text never comes (a hung renderer) still completes, with
    // the text read before.
    if (completing_ == id) Complete(id);
  });
}

void WebLoginBrowser::RequestText(std::uint64_t completing) {
  const std::int64_t now = SteadyMs();
  // One refresh on its way at a time; a read that never answered is retried.
  if (completing == 0 && textRequested_ && now - textRequestedAt_ < kTextPatienceMs) return;
  textRequested_ = true;
  textRequestedAt_ = now;
  std::shared_ptr<Link> link = link_;
  web_->RunScript(kInnerTextScript, /*isolated=*/true, [link, completing](const QVariant& result) {
    WebLoginBrowser* engine = link->engine;
    if (!engine) return;
    engine->textRequested_ = false;
    // No result at all (no document yet, a renderer gone) is not an empty
    // page: the text read before stays.
    if (result.isValid() && result.canConvert<QString>()) engine->TextArrived(result.toString());
    if (completing != 0 && engine->completing_ == completing) engine->Complete(completing);
  });
}

void WebLoginBrowser::TextArrived(const QString& text) {
  // A page that has just replaced the last one is empty until its first
  // bytes are parsed; read then, it would pass for a page without a login
  // form. The last page's text stands until the new page shows some.
  if (loading_ && text.isEmpty()) return;
  const Text gbk = FromDisplayLines(text.left(kMaxTextChars));
  if (gbk == text_) return;
  text_ = gbk;
  // A document per text: one acquired before keeps what it showed, as the
  // document of a page that has gone does.
  document_ = HtmlDocument::Parsed(Address(), text_);
}

void WebLoginBrowser::Complete(std::uint64_t completing) {
  if (completing_ != completing) return;
  completing_ = 0;
  // Handlers run from the loop, never inside the web engine's own calls: one
  // may close the window, and this engine and its page with it.
  std::shared_ptr<Link> link = link_;
  unit_.GetRuntime().Loop().Post([link] {
    WebLoginBrowser* engine = link->engine;
    if (!engine) return;
    Event event;
    event.kind = EventKind::NavigateComplete;
    event.text = engine->Address();
    engine->unit_.Raise(event);
  });
}

void WebLoginBrowser::ContextMenuRequested(QPoint globalPos) {
  std::shared_ptr<Link> link = link_;
  unit_.GetRuntime().Loop().Post([link, globalPos] {
    WebLoginBrowser* engine = link->engine;
    if (!engine) return;
    Event event;
    event.kind = EventKind::DocumentContextMenu;
    event.result = true;
    engine->unit_.Raise(event);
    engine = link->engine;  // the handler may have closed the window
    if (!engine || !event.result) return;
    QMenu* menu = engine->web_->CreateStandardContextMenu();
    if (!menu) return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
  });
}

void WebLoginBrowser::EscapePressed() {
  std::shared_ptr<Link> link = link_;
  unit_.GetRuntime().Loop().Post([link] {
    if (WebLoginBrowser* engine = link->engine) input::PressEscape(engine->unit_.OwnerWindow());
  });
}

}  // namespace korvane
