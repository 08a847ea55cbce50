#include "assistant/column_sorting.h"

#include <array>

#include "assistant/globals.h"
#include "forms/main_window.h"
#include "platform/runtime/runtime.h"
#include "web/list_sorter.h"

namespace korvane {

namespace mw = forms::main_window;

namespace {

using ColumnTypes = std::array<int, 7>;

// nu, title, forum, replies, views, time, link.
constexpr ColumnTypes kThreadListTypes = {kSortAsInteger, kSortAsText,   kSortAsText, kSortAsInteger,
                                          kSortAsInteger, kSortAsDateTime, kSortAsText};
// nu, title (name), forum (posts), author (online), time, measure, link: the
// member ranking's post counts in column 2 sort as texts.
constexpr ColumnTypes kRankListTypes = {kSortAsInteger,  kSortAsText,    kSortAsText, kSortAsText,
                                        kSortAsDateTime, kSortAsInteger, kSortAsText};

void SortByHeader(UnitRef list, const ColumnTypes& types, bool& descending, int column) {
  // A column beyond the table (none is) sorts as text, as an omitted type does.
  const int type = column >= 0 && column < static_cast<int>(types.size()) ? types[static_cast<size_t>(column)]
                                                                          : kSortAsText;
  // The flag turns true before the sort and false after it: a click handled
  // inside this sort's event handling sees the flag as this click left it.
  if (!descending) {
    descending = true;
    SortListViewByColumn(list.window, list.unit, column, /*ascending=*/false, /*caseSensitive=*/true, type);
  } else {
    SortListViewByColumn(list.window, list.unit, column, /*ascending=*/true, /*caseSensitive=*/true, type);
    descending = false;
  }
}

}  // namespace

void SortThreadListByColumn(int column) {
  SortByHeader(mw::超级列表框_贴子, kThreadListTypes, ThreadListSortDescending, column);
}

void SortRankListByColumn(int column) {
  SortByHeader(mw::超级列表框_看贴, kRankListTypes, RankListSortDescending, column);
}

void BindColumnSortingRoutines(Runtime& runtime) {
  runtime.BindRoutine("SortThreadListByColumn", [](Event& e) { SortThreadListByColumn(e.code); });
  runtime.BindRoutine("SortRankListByColumn", [](Event& e) { SortRankListByColumn(e.code); });
}

}  // namespace korvane
