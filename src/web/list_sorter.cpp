#include "web/list_sorter.h"

#include <vector>

#include "platform/runtime/runtime.h"
#include "web/pending_event_pump.h"

namespace korvane {

namespace {

// The sort's copy of every cell. It is taken at the latest possible moment:
// right before the first change that anyone (a handler run while the sort
// handles events, or a sort nested in it) makes to the rows, which leaves it
// equal to a copy taken at the start. A sort that nobody disturbed never needs
// it and moves the rows into their order instead of writing copies back.
class RowsSnapshot final : public RowsWatcher {
 public:
  RowsSnapshot(Unit& unit, int rows, int columns) : unit_(&unit), rows_(rows), columns_(columns) {
    unit.AddRowsWatcher(this);
  }
  ~RowsSnapshot() { Detach(); }
  RowsSnapshot(const RowsSnapshot&) = delete;
  RowsSnapshot& operator=(const RowsSnapshot&) = delete;

  void BeforeRowsChange() override { Take(); }
  void UnitGone() override { unit_ = nullptr; }

  void Take() {
    if (taken_ || !unit_) return;
    taken_ = true;
    cells_.resize(static_cast<size_t>(rows_));
    for (int r = 0; r < rows_; ++r) {
      auto& row = cells_[static_cast<size_t>(r)];
      row.reserve(static_cast<size_t>(columns_));
      for (int c = 0; c < columns_; ++c) row.push_back(unit_->CellText(r, c));
    }
    Detach();
  }
  void Detach() {
    if (unit_) unit_->RemoveRowsWatcher(this);
    unit_ = nullptr;
  }
  bool Taken() const { return taken_; }
  std::string_view Cell(int r, int c) const { return cells_[static_cast<size_t>(r)][static_cast<size_t>(c)]; }
  std::vector<Text>&& Row(int r) { return std::move(cells_[static_cast<size_t>(r)]); }

 private:
  Unit* unit_;
  int rows_;
  int columns_;
  bool taken_ = false;
  std::vector<std::vector<Text>> cells_;
};

// The text of a cell, empty for a row or column that does not exist.
std::string_view CellView(const Unit& list, int row, int column) {
  if (row >= list.RowCount()) return {};
  const std::vector<Text>& cells = list.Rows()[static_cast<size_t>(row)];
  return static_cast<size_t>(column) < cells.size() ? std::string_view(cells[static_cast<size_t>(column)])
                                                    : std::string_view();
}

// Moving whole rows keeps cells past the column count with their row, where
// writing the cells back leaves them at their position: only rows without
// such cells may move.
bool RowsFitColumns(const Unit& list, int rows, int columns) {
  for (int r = 0; r < rows; ++r) {
    if (list.Rows()[static_cast<size_t>(r)].size() > static_cast<size_t>(columns)) return false;
  }
  return list.RowCount() == rows;
}

}  // namespace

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

  // Handlers run at pending-event points and may close the window, so the
  // unit is looked up anew after events were handled (a closed window ends
  // the program with the platform's run-time error, as any unit access would).
  PendingEventPump pending(runtime.Loop());
  RowsSnapshot snapshot(runtime[ref], rows, columns);

  // Every key comes from the rows that are written back: the list itself
  // until a handler (a nested sort among them) first changes it, the copy
  // taken right before that change from then on. Keys read from the changed
  // list would order rows of the copy by texts they do not hold.
  SortKeys keys(sortType, caseSensitive, static_cast<size_t>(rows));
  const Unit* unit = &runtime[ref];
  for (int r = 0; r < rows; ++r) {
    keys.Add(snapshot.Taken() ? snapshot.Cell(r, column) : CellView(*unit, r, column));
    if (pending()) unit = &runtime[ref];
  }

  const std::vector<int> order = keys.Order(ascending, [&pending] { pending(); });

  if (!snapshot.Taken() && RowsFitColumns(runtime[ref], rows, columns)) {
    snapshot.Detach();
    runtime[ref].PermuteRows(order);
    return kSortDone;
  }
  snapshot.Take();
  for (int r = 0; r < rows; ++r) {
    runtime[ref].SetRowTexts(r, snapshot.Row(order[static_cast<size_t>(r)]));
    pending();
  }
  return kSortDone;
}

}  // namespace korvane
