/*
 * Registers each notice and message handler under the routine name that the window designs refer
 * to, so events of MainWindow and NoticeWindow reach these functions. A renamed function needs
 * only its entry here changed, while the quoted name must stay as the designs spell it.
 */
#include "notices/notice_routines.h"

#include "notices/new_item_alert.h"
#include "notices/notice_window.h"
#include "platform/runtime/runtime.h"

namespace korvane {

void BindNoticeRoutines(Runtime& runtime) {
  runtime.BindRoutine("OnMessageCountChanged", OnMessageCountChanged);
  runtime.BindRoutine("OnNoticeCountChanged", OnNoticeCountChanged);
  runtime.BindRoutine("BlinkTitle", BlinkTitle);
  runtime.BindRoutine("OpenMessagePage", OpenMessagePage);
  runtime.BindRoutine("OpenNoticeWindow", OpenNoticeWindow);
  runtime.BindRoutine("OpenNoticeWindowFromMessageLink", OpenNoticeWindowFromMessageLink);
  runtime.BindRoutine("OpenSystemNoticePage", OpenSystemNoticePage);
  // Creation begins a fresh NoticeFill, so fills of an earlier NoticeWindow count as stale.
  runtime.BindRoutine("OnNoticeWindowCreated", OnNoticeWindowCreated);
  runtime.BindRoutine("ShowPostNotices", ShowPostNotices);
  runtime.BindRoutine("ShowCommentNotices", ShowCommentNotices);
  runtime.BindRoutine("ShowMentionNotices", ShowMentionNotices);
  runtime.BindRoutine("SwitchNoticeTab", SwitchNoticeTab);
  runtime.BindRoutine("CountNoticePageLoads", CountNoticePageLoads);
  runtime.BindRoutine("OpenNoticeListLink", OpenNoticeListLink);
}

}  // namespace korvane
