#pragma once
// The four windows of the program.

#include "platform/runtime/types.h"

namespace korvane::forms {

inline constexpr WindowId kMainWindow = 1;
inline constexpr WindowId kLoginWindow = 2;
inline constexpr WindowId kCaptchaWindow = 3;
inline constexpr WindowId kNoticeWindow = 4;

}  // namespace korvane::forms
