#include "web/list_sorter.h"

#include <vector>

#include "platform/runtime/runtime.h"
#include "web/pending_event_pump.h"

namespace korvane {

Text SortListViewByColumn(WindowId window, UnitId list, int column, bool ascending, bool caseSensitive,
                          int sortType) {
  Runtime& runtime = CurrentRuntime();
  const UnitRef ref{window, list, UnitType::ListView};
  if (runtime[ref].ViewType() != kReportView) return kNotReportView;
  const int rows = runtime[ref].RowCount();
  const int columns = runtime[ref].ColumnCount();
  if (column < 0 || column > columns - 1) return kBadColumn;
  if (!IsSortType(sortType)) return kBadSortType;
  if (rows == 0) return kSortDone;

  // Handlers run at every pending-event point and may close the window, so
  // the unit is looked up anew after each (a closed window ends the program
  // with the platform's run-time error, as any unit access would).
  PendingEventPump pending(runtime.Loop());

  std::vector<std::vector<Text>> snapshot(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    const Unit& unit = runtime[ref];
    auto& cells = snapshot[static_cast<size_t>(r)];
    cells.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) cells.push_back(unit.CellText(r, c));
    pending();
  }

  // The keys come from the list again: a handler may have changed it since.
  std::vector<Text> keys(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    keys[static_cast<size_t>(r)] = runtime[ref].CellText(r, column);
    pending();
  }

  const std::vector<int> order = OrderSortKeys(keys, ascending, caseSensitive, sortType, pending);

  for (int r = 0; r < rows; ++r) {
    runtime[ref].SetRowTexts(r, std::move(snapshot[static_cast<size_t>(order[static_cast<size_t>(r)])]));
    pending();
  }
  return kSortDone;
}

}  // namespace korvane
