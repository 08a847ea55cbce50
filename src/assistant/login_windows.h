#pragma once
// LoginWindow, where the member logs in inside a browser, and CaptchaWindow,
// shown when the forum answers with its heavy-traffic page.

namespace korvane {

class Runtime;

void OpenLoginWindow();
void OnLoginWindowCreated();
void CheckLoginAfterPageLoad();
void CheckLoginOnTimer();
void CheckLoginState();
bool OnLoginBrowserContextMenu();
void CloseLoginWindow();
void LoadCaptchaImage();
void RefreshCaptchaImage();
void OnCaptchaConfirm();

void BindLoginRoutines(Runtime& runtime);

}  // namespace korvane
