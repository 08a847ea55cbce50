#pragma once
// LoginWindow: the member logs in to the forum inside a web browser.

#include "forms/ids.h"
#include "platform/runtime/design.h"

namespace korvane::forms::login_window {

using enum UnitType;

inline constexpr UnitRef window{kLoginWindow, kWindowUnit, Window};
inline constexpr UnitRef 超文本浏览框1{kLoginWindow, 1, WebBrowser};  // the LoginBrowser
inline constexpr UnitRef 时钟1{kLoginWindow, 2, Timer};  // the login check
inline constexpr UnitRef LoginPopupMenu{kLoginWindow, 3, MenuItem};
inline constexpr UnitRef LoginExitItem{kLoginWindow, 4, MenuItem};

const WindowDesign& Design();

}  // namespace korvane::forms::login_window
