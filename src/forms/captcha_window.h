#pragma once
// CaptchaWindow: shown when the forum answers with its heavy-traffic page.

#include "forms/ids.h"
#include "platform/runtime/design.h"

namespace korvane::forms::captcha_window {

using enum UnitType;

inline constexpr UnitRef window{kCaptchaWindow, kWindowUnit, Window};
inline constexpr UnitRef 标签1{kCaptchaWindow, 1, Label};  // the heavy-traffic notice
inline constexpr UnitRef 编辑框1{kCaptchaWindow, 2, EditBox};  // where the member types the captcha
inline constexpr UnitRef 图片框1{kCaptchaWindow, 3, PicBox};  // the captcha picture; a click fetches another
inline constexpr UnitRef 按钮1{kCaptchaWindow, 4, Button};  // "确定"

const WindowDesign& Design();

}  // namespace korvane::forms::captcha_window
