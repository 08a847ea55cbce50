#include "notices/notice_routines.h"

#include "notices/new_item_alert.h"
#include "notices/notice_window.h"
#include "platform/runtime/runtime.h"

namespace korvane {

void BindNoticeRoutines(Runtime& runtime) {
  auto bind = [&runtime](std::string_view name, void (*routine)()) {
    runtime.BindRoutine(name, [routine](Event&) { routine(); });
  };
  bind("OnMessageCountChanged", OnMessageCountChanged);
  bind("OnNoticeCountChanged", OnNoticeCountChanged);
  bind("BlinkTitle", BlinkTitle);
  bind("OpenMessagePage", OpenMessagePage);
  bind("OpenNoticeWindow", OpenNoticeWindow);
  bind("OpenNoticeWindowFromMessageLink", OpenNoticeWindowFromMessageLink);
  bind("OpenSystemNoticePage", OpenSystemNoticePage);
  bind("OnNoticeWindowCreated", OnNoticeWindowCreated);
  bind("ShowPostNotices", ShowPostNotices);
  bind("ShowCommentNotices", ShowCommentNotices);
  bind("ShowMentionNotices", ShowMentionNotices);
  bind("SwitchNoticeTab", SwitchNoticeTab);
  bind("CountNoticePageLoads", CountNoticePageLoads);
  bind("OpenNoticeListLink", OpenNoticeListLink);
}

}  // namespace korvane
