#pragma once
// The plugin that carries the web engine: the one library of ours that links
// Qt WebEngine. The program loads it with QPluginLoader when the login window
// first opens.

#include <QObject>

#include "platform/qt/login_web_engine.h"

namespace korvane {

class LoginWebEnginePlugin final : public QObject, public LoginWebEngine {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID KORVANE_LOGIN_WEB_ENGINE_IID)
  Q_INTERFACES(korvane::LoginWebEngine)

 public:
  LoginWebEnginePlugin();
  std::unique_ptr<LoginWebView> CreateView(LoginWebViewEvents events) override;
};

}  // namespace korvane
