#include "assistant/thread_reading.h"

#include "assistant/globals.h"
#include "forms/main_window.h"
#include "platform/os/shell.h"
#include "platform/runtime/runtime.h"
#include "web/page_text_reader.h"
#include "web/url.h"

namespace korvane {

namespace mw = forms::main_window;

namespace {

// A thread page raises DocumentComplete once per frame: the page and its
// two frames.
constexpr int kLoadsPerThreadPage = 3;

UnitRef ListOf(int selector) { return selector == kThreadListSelector ? mw::超级列表框_贴子 : mw::超级列表框_看贴; }

void OpenFromRightClick(int selector) {
  if (AutoReplyRunning) return;
  Unit& list = U(ListOf(selector));
  if (list.CurrentRow() == -1) list.SetCurrentRow(0);
  // A list without rows (a ranking that timed out) has nothing to open: the
  // empty link would blank the thread being read and leave its label on.
  if (list.CurrentRow() == -1) return;
  OpenSelectedThread(selector);
}

void OpenRowLink(UnitRef listRef) {
  const Unit& list = U(listRef);
  OpenInDefaultBrowser(list.CellText(list.CurrentRow(), 6));
}

// The first row whose title is `title`, or -1.
int FindTitleRow(const Unit& list, const Text& title) {
  for (int r = 0; r < list.RowCount(); ++r) {
    if (list.CellText(r, 1) == title) return r;
  }
  return -1;
}

}  // namespace

// Only the last path segment ("thread-47-1-1.html") is read: a forum's host
// may hold a "-" of its own.
Text ThreadId(const Text& link) { return TextBetween(UrlLastSegment(link), "-", "-"); }

void OpenSelectedThread(int selector) {
  const UnitRef listRef = ListOf(selector);
  const Text link = U(listRef).CellText(U(listRef).CurrentRow(), 6);
  CurrentThreadId = ThreadId(link);
  if (link == U(mw::超文本浏览框_读贴).Address()) return;
  U(mw::超文本浏览框_读贴).SetAddress(link);
  // Runs the post-status refresh for the new CurrentThreadId.
  U(mw::编辑框_读贴).SetContent("");
  U(mw::标签_发表读贴).SetVisible(true);
  U(mw::window).SetWidth(mw::kDesignWidth);
  U(mw::window).SetHeight(mw::kDesignHeight);
  const Text title = U(listRef).CellText(U(listRef).CurrentRow(), 1);
  if (U(mw::组合框_贴子列表).EditText() != title) SelectTitleInCombo(title);
}

void SelectTitleInCombo(const Text& title) {
  Unit& combo = U(mw::组合框_贴子列表);
  for (int i = 0; i < combo.ItemCount(); ++i) {
    if (combo.ItemText(i) == title) {
      combo.SetCurrentItem(i);
      TitleComboSetByProgram = true;
      return;
    }
  }
}

void RebuildTitleCombo() {
  Unit& combo = U(mw::组合框_贴子列表);
  combo.ClearItems();
  const Unit& ranks = U(mw::超级列表框_看贴);
  for (int r = 0; r < ranks.RowCount(); ++r) combo.AddItem(ranks.CellText(r, 1));
  combo.AddItem(kComboSeparator);
  const Unit& threads = U(mw::超级列表框_贴子);
  for (int r = 0; r < threads.RowCount(); ++r) combo.AddItem(threads.CellText(r, 1));
}

void SelectThreadFromCombo() {
  if (AutoReplyRunning || TitleComboSetByProgram) return;
  const Unit& combo = U(mw::组合框_贴子列表);
  const Text chosen = combo.EditText();
  if (chosen == kComboSeparator) return;
  int separator = 0;
  for (int i = 0; i < combo.ItemCount(); ++i) {
    if (FindText(combo.ItemText(i), kComboSeparator) != -1) {
      separator = i;
      break;
    }
  }
  // The item's side of the separator decides the list that is searched.
  const int selector = combo.CurrentItem() > separator ? kThreadListSelector : kRankListSelector;
  Unit& list = U(ListOf(selector));
  const int row = FindTitleRow(list, chosen);
  // A title the list no longer holds opens nothing: the list's current row
  // would be some other thread.
  if (row == -1) return;
  list.SetCurrentRow(row);
  OpenSelectedThread(selector);
}

void ClearComboSelectFlag() { TitleComboSetByProgram = false; }
void OnThreadListRightClick() { OpenFromRightClick(kThreadListSelector); }
void OnRankListRightClick() { OpenFromRightClick(kRankListSelector); }
void OpenThreadListLink() { OpenRowLink(mw::超级列表框_贴子); }
void OpenRankListLink() { OpenRowLink(mw::超级列表框_看贴); }

void CountThreadPageLoads() {
  // Shared with the main viewer's handler: either viewer's events complete
  // the other's count.
  ++ViewerLoadCount;
  if (ViewerLoadCount < kLoadsPerThreadPage) return;
  ViewerLoadCount = 0;
  ReadThreadAndPickReply();
}

void ReadThreadAndPickReply() {
  AcquirePageDocument(U(mw::超文本浏览框_读贴).Handle());
  const Text pageText = GetPageText();
  U(mw::编辑框_读贴).SetContent(TrimSpaces(TextBetween(pageText, "豆瓣网邮件分享", "分享到:  QQ好友和群")));
  U(mw::标签_发表读贴).SetVisible(false);
  Unit& replies = U(mw::组合框_发表回复);
  const int pick = RandomInRange(0, replies.ItemCount() - 1);
  replies.SetEditText(replies.ItemText(pick));
}

void BindThreadReadingRoutines(Runtime& runtime) {
  runtime.BindRoutine("SelectThreadFromCombo", SelectThreadFromCombo);
  runtime.BindRoutine("ClearComboSelectFlag", ClearComboSelectFlag);
  runtime.BindRoutine("OnThreadListRightClick", OnThreadListRightClick);
  runtime.BindRoutine("OnRankListRightClick", OnRankListRightClick);
  runtime.BindRoutine("OpenThreadListLink", OpenThreadListLink);
  runtime.BindRoutine("OpenRankListLink", OpenRankListLink);
  runtime.BindRoutine("CountThreadPageLoads", CountThreadPageLoads);
}

}  // namespace korvane
