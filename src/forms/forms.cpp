#include "forms/forms.h"

#include "forms/captcha_window.h"
#include "forms/login_window.h"
#include "forms/main_window.h"
#include "forms/notice_window.h"
#include "platform/runtime/runtime.h"

namespace korvane::forms {

void RegisterDesigns(Runtime& runtime) {
  runtime.RegisterDesign(main_window::Design());
  runtime.RegisterDesign(login_window::Design());
  runtime.RegisterDesign(captcha_window::Design());
  runtime.RegisterDesign(notice_window::Design());
}

}  // namespace korvane::forms
