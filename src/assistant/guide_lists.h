#pragma once
// The thread list 超级列表框_贴子: the forum's six guide views, one page at a
// time or all pages appended, cut from the forum's guide pages.

#include <vector>

#include "platform/text/text.h"

namespace korvane {

class Runtime;

// One thread of a guide page, before the forum filter.
struct GuideRow {
  Text title, forum, replies, views, time, link;
  friend bool operator==(const GuideRow&, const GuideRow&) = default;
};

struct GuidePageParse {
  Text pageCount;              // as cut, blanks removed; "1" when it reads as 0
  std::vector<GuideRow> rows;  // one per piece, in page order
};

// The forums whose threads never reach the list.
inline constexpr const char* kExcludedForums[] = {"回收站", "站务处理", "证据区", "投诉举报区"};
bool IsExcludedForum(const Text& forum);

Text GuidePageAddress(const Text& view, int page);
GuidePageParse ParseGuidePage(const Text& page, const Text& view);

// Loads page GuidePageNumber of a view into the thread list: replacing it, or
// appending while LoadingAllPages.
void FetchGuidePage(const Text& view);
// Replaces the thread list with pages 1 to count of a view; an empty view is
// the current one, a count of 0 the page count the page label shows.
void LoadGuidePages(const Text& view, int count);

// Handlers of the link bar under the thread list.
void ShowMyThreads();
void ShowHotThreads();
void ShowDigestThreads();
void ShowNewThreads();
void ShowReplyThreads();
void ShowSofaThreads();
void ShowNextThreadPage();
void ShowPreviousThreadPage();
void LoadAllThreadPages();

// Counts one list load that ended; the second hides the start-up label.
void CountListLoad();

void BindGuideListRoutines(Runtime& runtime);

}  // namespace korvane
