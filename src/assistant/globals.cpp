/*
 * Puts each global declared in globals.h back to its value at load (zero, false or empty), so that
 * a later program run in the same process starts as the first did. A global added to that table
 * needs a line here as well.
 */
#include "assistant/globals.h"

namespace korvane {

void ResetGlobals() {
  HttpTimeoutSeconds = 0;
  RefreshIntervalMinutes = 0;
  CurrentRankPeriod.clear();
  GuidePageNumber = 0;
  AutoReplyRunning = false;
  CurrentThreadId.clear();
  TitleComboSetByProgram = false;
  PostCooldownTicks = 0;
  ReplyIndex = 0;
  AutoReplyFailures = 0;
  AutoReplySuccesses = 0;
  AutoReplyWaitSeconds = 0;
  AlreadyPosted = false;
  PostsSinceRest = 0;
  AutoReplyCountdownTicks = 0;
  SecondsSinceRefresh = 0;
  OnlineSeconds = 0;
  OnlineMinutes = 0;
  OnlineHours = 0;
  OnlineDays = 0;
  RefreshCount = 0;
  ViewerLoadCount = 0;
  SignInDone = false;
  ReconnectTicks = 0;
  WindowTitle.clear();
  CurrentGuideView.clear();
  LoadingAllPages = false;
  ListLoadCount = 0;
  CurrentRankView.clear();
  // The sort flags return to false, so the next header click on either list sorts descending
  // first.
  RankListSortDescending = false;
  ThreadListSortDescending = false;
  AlertWarmupCount = 0;
  LastMessageSnapshot.clear();
  LastNoticeSnapshot.clear();
  TitleBlinkTicks = 0;
  CurrentNoticeKind.clear();
  NoticeViewerLoadCount = 0;
}

}  // namespace korvane
