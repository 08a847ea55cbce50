#include "assistant/login_windows.h"

#include "web/forum_pages.h"
#include "forms/captcha_window.h"
#include "forms/login_window.h"
#include "forms/main_window.h"
#include "platform/net/fetch.h"
#include "platform/runtime/runtime.h"
#include "web/page_text_reader.h"

namespace korvane {

namespace mw = forms::main_window;
namespace lw = forms::login_window;
namespace cw = forms::captcha_window;

void OpenLoginWindow() {
  if (U(mw::超级链接框_登录).Caption() != "登录") return;
  CurrentRuntime().LoadWindow(forms::kLoginWindow, forms::kMainWindow, /*modal=*/true);
}

void OnLoginWindowCreated() { U(lw::超文本浏览框1).SetAddress(LoginPage()); }

void CheckLoginAfterPageLoad() {
  CheckLoginState();
  // The page may still be loading its parts: keep looking every 100 ms
  // until the window closes.
  if (CurrentRuntime().IsLoaded(forms::kLoginWindow)) U(lw::时钟1).SetInterval(100);
}

void CheckLoginOnTimer() { CheckLoginState(); }

void CheckLoginState() {
  AcquirePageDocument(U(lw::超文本浏览框1).Handle());
  const Text text = GetPageText();
  // A page that no longer offers a login, or welcomes the member back.
  const bool loggedIn = FindText(text, "登录") == -1 || FindText(text, "欢迎您回来") != -1;
  if (!loggedIn || !CurrentRuntime().IsLoaded(forms::kLoginWindow)) return;
  HtmlViewerCommand(mw::超文本浏览框1, kReload);
  CurrentRuntime().DestroyWindow(forms::kLoginWindow);
}

bool OnLoginBrowserContextMenu() {
  Runtime& rt = CurrentRuntime();
  int x = 0;
  int y = 0;
  rt.GetView().MouseCursor(x, y);
  rt.GetView().PopUpMenu(*rt.FindWindow(forms::kLoginWindow), U(lw::LoginPopupMenu), x, y);
  return false;  // no browser menu of its own
}

void CloseLoginWindow() { CurrentRuntime().DestroyWindow(forms::kLoginWindow); }

void LoadCaptchaImage() {
  // Blocks the interface until the picture has been read.
  U(cw::图片框1).SetPicture(FetchBytes(CaptchaImage()));
}

void RefreshCaptchaImage() { LoadCaptchaImage(); }

// The typed answer is sent nowhere: what moves on is the window closing, after
// which the profile scrape loads the profile page again. The button is kept
// because the window's design has it.
void OnCaptchaConfirm() {}

void BindLoginRoutines(Runtime& runtime) {
  runtime.BindRoutine("OpenLoginWindow", OpenLoginWindow);
  runtime.BindRoutine("OnLoginWindowCreated", OnLoginWindowCreated);
  runtime.BindRoutine("CheckLoginAfterPageLoad", CheckLoginAfterPageLoad);
  runtime.BindRoutine("CheckLoginOnTimer", CheckLoginOnTimer);
  runtime.BindRoutine("OnLoginBrowserContextMenu", [](Event& e) { e.result = OnLoginBrowserContextMenu(); });
  runtime.BindRoutine("CloseLoginWindow", CloseLoginWindow);
  runtime.BindRoutine("LoadCaptchaImage", LoadCaptchaImage);
  runtime.BindRoutine("RefreshCaptchaImage", RefreshCaptchaImage);
  runtime.BindRoutine("OnCaptchaConfirm", OnCaptchaConfirm);
}

}  // namespace korvane
