/*
 * Fills NoticeWindow's list from one kind of page each: the viewer's rendered text for notices and
 * the darkroom, or a fetched private-message page. Each of these routines replaces the list whole
 * through FillNoticeList.
 */
#include "notices/notice_lists.h"

#include "assistant/globals.h"
#include "forms/notice_window.h"
#include "notices/notice_fill.h"
#include "notices/notice_parsers.h"
#include "platform/net/fetch.h"
#include "platform/runtime/runtime.h"
#include "web/forum_settings.h"
#include "web/page_text_reader.h"

namespace korvane {

namespace nw = forms::notice_window;

namespace {

Text NoticeViewerText() {
  AcquirePageDocument(U(nw::超文本浏览框1).Handle());
  return GetPageText();
}

}  // namespace

void ParseNoticeList() {
  NoticeViewerLoadCount = 0;
  FillNoticeList(ParseNoticeLines(NoticeViewerText(), CurrentNoticeKind));
}

void ParseDarkroomList() {
  NoticeViewerLoadCount = 0;
  FillNoticeList(ParseDarkroomLines(NoticeViewerText()));
}

void FetchNoticeListPage(const Text& kind) {
  const NoticeFill fill;
  const Text page = FetchPage(ForumBaseAddress() + "/home.php?mod=space&do=" + kind);
  // Checked after the fetch's wait: a newer choice or a closed window keeps the list its own
  // choice wrote.
  if (fill.Stale()) return;
  FillNoticeList(ParsePrivateMessages(page));
}

}  // namespace korvane
