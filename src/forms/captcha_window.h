#pragma once
// CaptchaWindow: shown when the forum answers with its heavy-traffic page.

#include "forms/ids.h"
#include "platform/runtime/design.h"

namespace korvane::forms::captcha_window {

using enum UnitType;

inline constexpr UnitRef window{kCaptchaWindow, kWindowUnit, Window};
inline constexpr UnitRef 标签1{kCaptchaWindow, 1, Label};
inline constexpr UnitRef 编辑框1{kCaptchaWindow, 2, EditBox};
inline constexpr UnitRef 图片框1{kCaptchaWindow, 3, PicBox};
inline constexpr UnitRef 按钮1{kCaptchaWindow, 4, Button};

const WindowDesign& Design();

}  // namespace korvane::forms::captcha_window
