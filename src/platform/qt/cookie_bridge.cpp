#include "platform/qt/cookie_bridge.h"

#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

namespace korvane {

namespace {

// Cookie fields are bytes on both sides; Latin-1 carries each byte over as
// one character and back unchanged.
Text BytesOf(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return Text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString StringOf(const Text& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray ArrayOf(const Text& bytes) { return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())); }

Text TextOf(const QByteArray& bytes) { return Text(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

}  // namespace

net::Cookie FromBrowserCookie(const QNetworkCookie& cookie) {
  net::Cookie c;
  c.name = TextOf(cookie.name());
  c.value = TextOf(cookie.value());
  c.domain = ToLowerCase(BytesOf(cookie.domain()));
  c.path = BytesOf(cookie.path());
  if (c.path.empty()) c.path = Text(1, '/');  // GCC 12 misreads the literal form (-Wrestrict)
  if (cookie.expirationDate().isValid()) {
    // An expiry at or before the epoch is still an expiry: the cookie is gone,
    // not a session cookie.
    c.expires = std::max<std::int64_t>(cookie.expirationDate().toSecsSinceEpoch(), 1);
  }
  c.secure = cookie.isSecure();
  c.httpOnly = cookie.isHttpOnly();
  return c;
}

QNetworkCookie ToBrowserCookie(const net::Cookie& cookie) {
  QNetworkCookie q(ArrayOf(cookie.name), ArrayOf(cookie.value));
  // A Domain attribute would widen a host-only cookie to the subdomains.
  if (!cookie.domain.empty() && cookie.domain.front() == '.') q.setDomain(StringOf(cookie.domain));
  q.setPath(StringOf(cookie.path.empty() ? Text("/") : cookie.path));
  if (!cookie.IsSession()) q.setExpirationDate(QDateTime::fromSecsSinceEpoch(cookie.expires, QTimeZone::utc()));
  q.setSecure(cookie.secure);
  q.setHttpOnly(cookie.httpOnly);
  return q;
}

QUrl CookieOrigin(const net::Cookie& cookie) {
  Text host = cookie.domain;
  if (!host.empty() && host.front() == '.') host.erase(0, 1);
  QUrl origin;
  origin.setScheme(cookie.secure ? QStringLiteral("https") : QStringLiteral("http"));
  origin.setHost(StringOf(host));
  origin.setPath(QStringLiteral("/"));
  return origin;
}

// What a listener of the shared store, which may run on any thread, shares
// with the bridge on the GUI thread.
struct CookieBridge::Relay {
  std::mutex mutex;               // guards receiver against the bridge's end
  QObject* receiver = nullptr;    // null once the bridge is gone
  CookieBridge* bridge = nullptr;
  std::atomic<bool> queued{false};  // one sync waiting is enough for any number of changes
};

CookieBridge::CookieBridge(LoginWebView& browser, net::CookieStore& shared)
    : browser_(browser), shared_(shared), context_(std::make_unique<QObject>()), relay_(std::make_shared<Relay>()) {
  relay_->receiver = context_.get();
  relay_->bridge = this;
}

CookieBridge::~CookieBridge() {
  {
    std::lock_guard lock(relay_->mutex);
    relay_->receiver = nullptr;
  }
  if (listener_ != 0) shared_.RemoveListener(listener_);
  // Deleting the receiver also drops a sync that was posted to it.
  context_.reset();
}

void CookieBridge::Start(std::function<void()> ready, std::chrono::milliseconds patience) {
  if (started_) return;
  started_ = true;
  ready_ = std::move(ready);
  std::shared_ptr<Relay> relay = relay_;
  listener_ = shared_.AddListener([relay] {
    if (relay->queued.exchange(true)) return;
    std::lock_guard lock(relay->mutex);
    if (!relay->receiver) return;
    QMetaObject::invokeMethod(
        relay->receiver,
        [relay] {
          relay->queued = false;
          relay->bridge->SyncFromShared();
        },
        Qt::QueuedConnection);
  });
  SyncFromShared();
  if (!ready_) return;
  patience_ = new QTimer(context_.get());
  patience_->setSingleShot(true);
  QObject::connect(patience_, &QTimer::timeout, context_.get(), [this] {
    // A cookie the engine refused never comes back; the page loads without it.
    if (auto done = std::exchange(ready_, nullptr)) done();
  });
  patience_->start(static_cast<int>(patience.count()));
  MaybeReady();
}

void CookieBridge::MaybeReady() {
  if (!ready_ || !awaitingEcho_.empty()) return;
  if (patience_) patience_->stop();
  // Run from the loop, not inside the engine's signal.
  QMetaObject::invokeMethod(
      context_.get(),
      [this] {
        if (auto done = std::exchange(ready_, nullptr)) done();
      },
      Qt::QueuedConnection);
}

std::optional<net::Cookie> CookieBridge::SharedCookie(const Key& key) const {
  for (const net::Cookie& c : shared_.List()) {
    if (KeyOf(c) == key) return c;
  }
  return std::nullopt;
}

void CookieBridge::SyncFromShared() {
  std::set<Key> present;
  for (const net::Cookie& c : shared_.List()) {
    const Key key = KeyOf(c);
    present.insert(key);
    auto it = inStep_.find(key);
    if (it != inStep_.end() && it->second == c) continue;
    inStep_[key] = c;
    Push(c);
  }
  for (auto it = inStep_.begin(); it != inStep_.end();) {
    if (present.contains(it->first)) {
      ++it;
      continue;
    }
    browser_.DeleteCookie(ToBrowserCookie(it->second), CookieOrigin(it->second));
    it = inStep_.erase(it);
  }
}

void CookieBridge::Push(const net::Cookie& cookie) {
  awaitingEcho_[KeyOf(cookie)] = cookie.value;
  browser_.SetCookie(ToBrowserCookie(cookie), CookieOrigin(cookie));
}

void CookieBridge::OnBrowserAdded(const QNetworkCookie& cookie) {
  const net::Cookie c = FromBrowserCookie(cookie);
  const Key key = KeyOf(c);
  if (auto echo = awaitingEcho_.find(key); echo != awaitingEcho_.end() && echo->second == c.value) {
    awaitingEcho_.erase(echo);
    MaybeReady();
    return;
  }
  // From the server or the page: news for every other request. The store's
  // listener (this thread) posts a sync, which then finds both sides equal.
  shared_.Add(c);
  if (auto stored = SharedCookie(key)) {
    inStep_[key] = *stored;
  } else {
    inStep_.erase(key);
  }
}

void CookieBridge::OnBrowserRemoved(const QNetworkCookie& cookie) {
  const net::Cookie c = FromBrowserCookie(cookie);
  const Key key = KeyOf(c);
  // Our own copy replacing the old value: the engine reports the old one gone.
  if (awaitingEcho_.contains(key)) return;
  // Only what the store still holds in the same form goes; a store that has
  // moved on already knows better.
  std::optional<net::Cookie> stored = SharedCookie(key);
  if (!stored || stored->value != c.value) return;
  inStep_.erase(key);
  net::Cookie gone = *stored;
  gone.expires = 1;  // an expiry in the past deletes it
  shared_.Add(gone);
}

}  // namespace korvane
