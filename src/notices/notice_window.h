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

// Taken before a wait that handles window messages: tells afterwards whether
// the NoticeWindow of that moment has been closed meanwhile (a window opened
// again since is another window), so that the waiter leaves its units alone.
class NoticeWindowWatch {
 public:
  NoticeWindowWatch();
  bool Closed() const;

 private:
  int generation_;
};

}  // namespace korvane
