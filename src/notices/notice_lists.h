#pragma once
// The routines that fill NoticeWindow's list 超级列表框1, one per kind of
// page: the viewer's notice and darkroom pages, and the private-message,
// credit and reply pages that they fetch themselves. A fetch that returns
// after the member chose another tab, or after the window closed, leaves the
// list alone.

#include "platform/text/text.h"

namespace korvane {

// Parse what the notice viewer shows (the notice kind in CurrentNoticeKind).
void ParseNoticeList();
void ParseDarkroomList();

// Fetch the forum's "/home.php?mod=space&do=<kind>" page; the only kind is
// "pm", the private-message page.
void FetchNoticeListPage(const Text& kind);

// The credit summary and the credit log.
void FetchCreditsPage();
// Up to three pages of the replies of ReplyListMemberId.
void FetchMyReplies();

}  // namespace korvane
