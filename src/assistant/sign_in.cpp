#include "assistant/sign_in.h"

#include "web/forum_pages.h"
#include "forms/main_window.h"
#include "platform/net/fetch.h"
#include "platform/runtime/runtime.h"

namespace korvane {

namespace mw = forms::main_window;

void RunDailySignIn() {
  const Text home = FetchPage(ForumHomePage());
  // Only the badge under the forum's own full address counts: a failed fetch
  // or a relative badge applies for the task again, which the forum ignores
  // once the member has signed in.
  if (FindText(home, SignedInBadge()) == -1) {
    FetchPage(SignInTaskUrl());
    return;
  }
  U(mw::标签6).SetCaption("已签到");
}

void SignInFromLabel() { RunDailySignIn(); }

void BindSignInRoutines(Runtime& runtime) {
  runtime.BindRoutine("SignInFromLabel", SignInFromLabel);
}

}  // namespace korvane
