#include "assistant/program_entry.h"

#include "assistant/auto_reply.h"
#include "assistant/globals.h"
#include "assistant/lists.h"
#include "assistant/login_windows.h"
#include "assistant/posting.h"
#include "assistant/refresh.h"
#include "assistant/sign_in.h"
#include "assistant/startup.h"
#include "assistant/window_behaviour.h"
#include "forms/forms.h"
#include "forms/ids.h"
#include "notices/notice_routines.h"
#include "platform/runtime/runtime.h"
#include "web/page_text_reader.h"

namespace korvane {

void BindRoutines(Runtime& runtime) {
  BindWindowBehaviour(runtime);
  BindStartupRoutines(runtime);
  BindRefreshRoutines(runtime);
  BindSignInRoutines(runtime);
  BindLoginRoutines(runtime);
  BindPostingRoutines(runtime);
  BindAutoReplyRoutines(runtime);
  BindListRoutines(runtime);
  BindNoticeRoutines(runtime);
}

void StartProgram(Runtime& runtime) {
  // The runtime is started by the caller; here its window templates load.
  forms::RegisterDesigns(runtime);
  BindRoutines(runtime);
  CreateDocumentObject();
  runtime.RegisterExitCallback(FreeGlobalsAtExit);
  // The program's four module initialisers do no work.
  runtime.LoadWindow(forms::kMainWindow);
}

int ProgramEntry(Runtime& runtime) {
  StartProgram(runtime);
  runtime.RunMessageLoop();
  return 0;
}

void FreeGlobalsAtExit() {
  CurrentRankPeriod.clear();
  CurrentThreadId.clear();
  WindowTitle.clear();
  ReleaseDocumentObject();
  CurrentGuideView.clear();
  LastMessageSnapshot.clear();
  LastNoticeSnapshot.clear();
  CurrentRankView.clear();
  CurrentNoticeKind.clear();
}

}  // namespace korvane
