#pragma once
// Keeps a web engine's cookie jar and the process's shared cookie store in
// step both ways: what the login browser receives reaches every other request
// of the program, and what the store holds (or later learns) reaches the
// browser. Cookie values are never logged.

#include <QNetworkCookie>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "platform/net/cookie_store.h"
#include "platform/qt/login_web_engine.h"

class QObject;
class QTimer;

namespace korvane {

// The two forms of one cookie. A host-only cookie (a domain without a leading
// dot) is set without a Domain attribute, from an origin on its host, so that
// the engine keeps it host-only; a session cookie has no expiry on either side.
net::Cookie FromBrowserCookie(const QNetworkCookie& cookie);
QNetworkCookie ToBrowserCookie(const net::Cookie& cookie);
// The address the engine is told a cookie came from: https for a secure
// cookie (the engine refuses those from plain http), the host without the dot.
QUrl CookieOrigin(const net::Cookie& cookie);

class CookieBridge {
 public:
  // Both stores must outlive the bridge. GUI thread only. The browser's
  // changes come in through OnBrowserAdded and OnBrowserRemoved.
  CookieBridge(LoginWebView& browser, net::CookieStore& shared);
  ~CookieBridge();
  CookieBridge(const CookieBridge&) = delete;
  CookieBridge& operator=(const CookieBridge&) = delete;

  // Copies the shared store's cookies into the browser and from then on
  // follows both sides. `ready` runs once, on the GUI thread, when the browser
  // has taken every copied cookie, or after `patience` if it never confirms
  // some (a cookie it refuses); at once when there was nothing to copy.
  void Start(std::function<void()> ready, std::chrono::milliseconds patience);
  bool Ready() const { return ready_ == nullptr && started_; }

  void OnBrowserAdded(const QNetworkCookie& cookie);
  void OnBrowserRemoved(const QNetworkCookie& cookie);

 private:
  using Key = std::tuple<Text, Text, Text>;  // name, domain, path
  static Key KeyOf(const net::Cookie& cookie) { return {cookie.name, cookie.domain, cookie.path}; }

  // Brings the browser up to the shared store: pushes what differs from what
  // the browser was last given or gave, deletes what the store dropped.
  void SyncFromShared();
  void Push(const net::Cookie& cookie);
  void MaybeReady();
  std::optional<net::Cookie> SharedCookie(const Key& key) const;

  struct Relay;
  LoginWebView& browser_;
  net::CookieStore& shared_;
  std::unique_ptr<QObject> context_;  // receiver of the signals and the store's posted changes
  std::shared_ptr<Relay> relay_;
  int listener_ = 0;
  // What both sides are known to hold, in the store's form.
  std::map<Key, net::Cookie> inStep_;
  // Values copied into the browser whose confirmation has not come back yet:
  // the confirmation (and the removal of the value it replaces) is an echo of
  // our own write, not news for the store.
  std::map<Key, Text> awaitingEcho_;
  std::function<void()> ready_;
  bool started_ = false;
  QTimer* patience_ = nullptr;  // owned by context_
};

}  // namespace korvane
