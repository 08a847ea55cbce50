#pragma once
// NoticeWindow's behaviour: opening it from MainWindow's count links, its
// three view links, the tab switch, the page-load counter of its viewer and
// the double-click on its list.

namespace korvane {

// MainWindow's link bar.
void OpenNoticeWindow();
void OpenNoticeWindowFromMessageLink();
void OpenSystemNoticePage();

// NoticeWindow's own events.
void OnNoticeWindowCreated();
void ShowPostNotices();
void ShowCommentNotices();
void ShowMentionNotices();
void SwitchNoticeTab();
void CountNoticePageLoads();
void OpenNoticeListLink();

}  // namespace korvane
