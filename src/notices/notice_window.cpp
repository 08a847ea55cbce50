#include "notices/notice_window.h"

#include "assistant/globals.h"
#include "forms/ids.h"
#include "forms/notice_window.h"
#include "notices/notice_fill.h"
#include "notices/notice_lists.h"
#include "notices/notice_pages.h"
#include "platform/os/shell.h"
#include "platform/runtime/runtime.h"

namespace korvane {

namespace nw = forms::notice_window;

namespace {

// The fill that the viewer's page belongs to: the choice that last sent the
// viewer to a page. Loads still complete after the member has moved on to
// another tab (or picked one again), and then they parse nothing.
NoticeFill g_viewerFill;

int CurrentTab() { return U(nw::高级选择夹1).CurrentTab(); }

void ShowViewerPage(const Text& kind) {
  U(nw::超文本浏览框1).SetAddress(NoticeKindPage(kind));
  CurrentNoticeKind = kind;
  g_viewerFill = NoticeFill();
}

// The three view links: back to the post tab (which loads the post view when
// another tab was current), then the link's own view, the newest choice.
void ShowPostNoticeView(const Text& kind) {
  U(nw::高级选择夹1).SetCurrentTab(0);
  NoticeFill::Begin();
  ShowViewerPage(kind);
}

}  // namespace

void OpenNoticeWindow() { CurrentRuntime().LoadWindow(forms::kNoticeWindow, forms::kMainWindow, /*modal=*/false); }

// The message link opens the same window on the same view as the notice link.
void OpenNoticeWindowFromMessageLink() { OpenNoticeWindow(); }

void OpenSystemNoticePage() { OpenInDefaultBrowser(SystemNoticePage()); }

void OnNoticeWindowCreated() {
  NoticeFill::Begin();
  CurrentNoticeKind = "贴子";
  U(nw::超文本浏览框1).SetAddress(NoticeKindPage("贴子"));
  g_viewerFill = NoticeFill();
}

void ShowPostNotices() { ShowPostNoticeView("贴子"); }
void ShowCommentNotices() { ShowPostNoticeView("点评"); }
void ShowMentionNotices() { ShowPostNoticeView("提到"); }

void SwitchNoticeTab() {
  // The fetch tabs wait for the forum while other handlers run, the member's
  // next tab switch among them. That switch is the newer choice and serves
  // its own tab; this one ends when its wait is over.
  NoticeFill::Begin();
  const NoticeFill fill;
  if (CurrentTab() == 0) ShowViewerPage("贴子");
  if (CurrentTab() == 1) FetchNoticeListPage("pm");
  if (fill.Stale()) return;
  if (CurrentTab() == 2) ShowViewerPage("提醒");
  if (CurrentTab() == 4) ShowViewerPage("小黑屋");
  if (CurrentTab() == 3) FetchCreditsPage();
  if (fill.Stale()) return;
  if (CurrentTab() == 5) FetchMyReplies();
}

void CountNoticePageLoads() {
  // Every completed frame counts, whichever page it belongs to; the third
  // parses whatever the viewer shows, by the tab that is current now, unless
  // the member has chosen again since the viewer was sent to its page.
  if (++NoticeViewerLoadCount < 3) return;
  NoticeViewerLoadCount = 0;
  if (g_viewerFill.Stale()) return;
  if (CurrentTab() == 4) {
    ParseDarkroomList();
  } else {
    ParseNoticeList();
  }
}

void OpenNoticeListLink() {
  Unit& list = U(nw::超级列表框1);
  switch (CurrentTab()) {
    case 0: OpenInDefaultBrowser(MyPostNoticePage()); break;
    case 1:
    case 5: OpenInDefaultBrowser(list.CellText(list.CurrentRow(), 2)); break;
    case 2: OpenInDefaultBrowser(SystemNoticePage()); break;
    case 4: OpenInDefaultBrowser(DarkroomPage()); break;
    default: break;  // the credit log's rows have no page of their own
  }
}

}  // namespace korvane
