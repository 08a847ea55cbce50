#pragma once
// Every global of the program. Each is zero, false or empty at load; the
// start-up handler sets four of them before any other handler runs. They are
// touched on the user-interface thread only. The routine that writes a global
// owns its meaning; this table fixes only start values and lifetime.

#include "platform/text/text.h"

namespace korvane {

// Start-up and settings.
inline int HttpTimeoutSeconds = 0;          // 7 from the start-up on
inline int RefreshIntervalMinutes = 0;      // always 1 or more once started
inline Text CurrentRankPeriod;              // "thisweek" from the start-up on
inline int GuidePageNumber = 0;             // 1 from the start-up on

// Auto-reply and posting.
inline bool AutoReplyRunning = false;
inline Text CurrentThreadId;
inline bool TitleComboSetByProgram = false;
inline int PostCooldownTicks = 0;
inline int ReplyIndex = 0;
inline int AutoReplyFailures = 0;
inline int AutoReplySuccesses = 0;
inline int AutoReplyWaitSeconds = 0;
inline bool AlreadyPosted = false;
inline int PostsSinceRest = 0;
inline int AutoReplyCountdownTicks = 0;

// Clock, refresh and reconnect.
inline int SecondsSinceRefresh = 0;
inline int OnlineSeconds = 0;
inline int OnlineMinutes = 0;
inline int OnlineHours = 0;
inline int OnlineDays = 0;
inline int RefreshCount = 0;
inline int ViewerLoadCount = 0;
inline bool SignInDone = false;
inline int ReconnectTicks = 0;

// Profile.
inline Text WindowTitle;

// Guide and rank lists.
inline Text CurrentGuideView;
inline bool LoadingAllPages = false;
inline int ListLoadCount = 0;
inline Text CurrentRankView;
inline bool RankListSortDescending = false;
inline bool ThreadListSortDescending = false;

// Notices and messages.
inline int AlertWarmupCount = 0;
inline Text LastMessageSnapshot;
inline Text LastNoticeSnapshot;
inline int TitleBlinkTicks = 0;
inline Text CurrentNoticeKind;
inline int NoticeViewerLoadCount = 0;

// The shared page-document holder, the one global several parts touch, lives with the page-text
// reader (web/page_text_reader.h).

// Every global back to its value at load (tests run several programs in one
// process).
void ResetGlobals();

}  // namespace korvane
