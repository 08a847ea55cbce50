/*
 * Holds one unit's properties, copied from its design when the unit is built. Each setter stores
 * its value and reports the property to the view through Changed. ListView rows, ComboBox items,
 * PageControl tabs, timers and browsers are kept here. Raise runs the routine bound to an event
 * kind inside the runtime's dispatch bracket. Rows watchers are told before every row change and
 * when the unit goes.
 */
#include "platform/runtime/unit.h"

#include <algorithm>

#include "platform/runtime/runtime.h"

namespace korvane {

namespace {

// Used when the design gives no text colour: orange for labels, hyperlinks, combo boxes and lists,
// black for the rest.
Rgb DefaultTextColour(UnitType type) {
  switch (type) {
    case UnitType::Label:
    case UnitType::TransLabel:
    case UnitType::HyperLinker:
    case UnitType::ComboBox:
    case UnitType::ListView:
      return kOrange;
    default:
      return kBlack;
  }
}

Rgb DefaultBackColour(UnitType type) {
  switch (type) {
    case UnitType::EditBox:
      return kWhite;
    default:
      return kPanelGrey;
  }
}

}  // namespace

Unit::Unit(Runtime& runtime, Window& window, const UnitDesign& design)
    : runtime_(runtime), window_(window), design_(&design) {
  rect_ = design.rect;
  visible_ = design.visible;
  disabled_ = design.disabled;
  caption_ = design.caption;
  content_ = design.content;
  checked_ = design.checked;
  textColour_ = design.textColour.value_or(DefaultTextColour(design.ref.type));
  backColour_ = design.backColour.value_or(DefaultBackColour(design.ref.type));
  // Only a ComboBox copies the items; a PageControl counts its tabs from design_->items directly.
  // Columns are copied for every type.
  if (design.ref.type == UnitType::ComboBox) {
    items_ = design.items;
  }
  columns_ = design.columns;
}

Unit::~Unit() {
  // A watcher may remove itself in UnitGone, so the loop runs over a copy of the list.
  for (RowsWatcher* watcher : std::vector<RowsWatcher*>(rowsWatchers_)) watcher->UnitGone();
  if (timer_ != 0) runtime_.Loop().StopTimer(timer_);
  browser_.reset();
}

void Unit::Changed(Property p) { runtime_.GetView().PropertyChanged(*this, p); }

// Each edge setter goes through SetGeometry, so writing an unchanged value notifies nobody.
void Unit::SetLeft(int v) { SetGeometry({v, rect_.top, rect_.width, rect_.height}); }
void Unit::SetTop(int v) { SetGeometry({rect_.left, v, rect_.width, rect_.height}); }
void Unit::SetWidth(int v) { SetGeometry({rect_.left, rect_.top, v, rect_.height}); }
void Unit::SetHeight(int v) { SetGeometry({rect_.left, rect_.top, rect_.width, v}); }

void Unit::SetGeometry(const Rect& r) {
  // Geometry, Visible, Disabled, Checked and WindowState skip equal values; the other setters
  // always notify.
  if (r == rect_) return;
  rect_ = r;
  Changed(Property::Geometry);
}

void Unit::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed(Property::Visible);
}

void Unit::SetDisabled(bool v) {
  if (v == disabled_) return;
  disabled_ = v;
  Changed(Property::Disabled);
}

void Unit::SetCaption(const Text& v) {
  caption_ = v;
  Changed(Property::Caption);
}

void Unit::SetContent(const Text& v) {
  content_ = v;
  Changed(Property::Content);
  // Raised inside the write, also when the text did not change: the start-up
  // relies on this to write its settings back.
  Raise(EventKind::ContentChanged);
}

// Because this goes through SetContent, an append also raises ContentChanged.
void Unit::AppendContent(const Text& v) { SetContent(content_ + v); }

void Unit::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Changed(Property::Checked);
}

void Unit::SetBackColour(Rgb v) {
  backColour_ = v;
  Changed(Property::BackColour);
}

void Unit::SetTextColour(Rgb v) {
  textColour_ = v;
  Changed(Property::TextColour);
}

Text Unit::ItemText(int index) const {
  if (index < 0 || index >= ItemCount()) return {};
  return items_[static_cast<size_t>(index)];
}

void Unit::AddItem(const Text& item) {
  items_.push_back(item);
  Changed(Property::Items);
}

void Unit::ClearItems() {
  items_.clear();
  // With the items gone, no item is current.
  currentItem_ = -1;
  Changed(Property::Items);
}

void Unit::SetCurrentItem(int index) {
  // Any index outside 0..count-1 becomes -1, which leaves editText_ as it was. Example: with items
  // {a, b}, SetCurrentItem(5) selects nothing. No ItemSelected is raised here.
  if (index < -1 || index >= ItemCount()) index = -1;
  currentItem_ = index;
  if (index >= 0) editText_ = items_[static_cast<size_t>(index)];
  Changed(Property::CurrentItem);
}

void Unit::SetEditText(const Text& v) {
  editText_ = v;
  Changed(Property::EditText);
}

void Unit::SetColumnTitle(int column, const Text& title) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  columns_[static_cast<size_t>(column)].title = title;
  Changed(Property::Columns);
}

Text Unit::CellText(int row, int column) const {
  // Rows may be shorter than the column count, and a missing cell reads as empty.
  if (row < 0 || row >= RowCount() || column < 0) return {};
  const auto& cells = rows_[static_cast<size_t>(row)];
  if (column >= static_cast<int>(cells.size())) return {};
  return cells[static_cast<size_t>(column)];
}

void Unit::SetCellText(int row, int column, const Text& v) {
  if (row < 0 || row >= RowCount() || column < 0) return;
  BeforeRowsChange();
  auto& cells = rows_[static_cast<size_t>(row)];
  // The row grows to the column count and to column+1. Example: with 3 columns, setting column 4
  // of a 1-cell row widens it to 5 cells.
  const size_t width = std::max(columns_.size(), static_cast<size_t>(column) + 1);
  if (cells.size() < width) cells.resize(width);
  cells[static_cast<size_t>(column)] = v;
  Changed(Property::Rows);
}

void Unit::SetRowTexts(int row, std::vector<Text>&& cells) {
  if (row < 0 || row >= RowCount()) return;
  BeforeRowsChange();
  auto& target = rows_[static_cast<size_t>(row)];
  // The row only grows; cells past those given keep their old text.
  if (target.size() < cells.size()) target.resize(cells.size());
  for (size_t c = 0; c < cells.size(); ++c) target[c] = std::move(cells[c]);
  Changed(Property::Rows);
}

int Unit::InsertRow(int position, const Text& firstCell) {
  // There is always at least one cell, so cells[0] exists even with no columns.
  std::vector<Text> cells(std::max<size_t>(columns_.size(), 1));
  cells[0] = firstCell;
  // Example: with 3 rows, position -1 or 7 appends at 3.
  if (position < 0 || position > RowCount()) position = RowCount();
  BeforeRowsChange();
  rows_.insert(rows_.begin() + position, std::move(cells));
  // The current row moves with its row. Example: current 2, insert at 1 gives 3; -1 stays -1.
  if (currentRow_ >= position) ++currentRow_;
  Changed(Property::Rows);
  return position;
}

void Unit::ClearRows() {
  BeforeRowsChange();
  rows_.clear();
  currentRow_ = -1;
  Changed(Property::Rows);
}

void Unit::SetRows(std::vector<std::vector<Text>> rows) {
  BeforeRowsChange();
  rows_ = std::move(rows);
  // The current row is kept while it is still in range; otherwise nothing is current.
  if (currentRow_ >= RowCount()) currentRow_ = -1;
  Changed(Property::Rows);
}

// order gives, for each of the first order.size() places, the index of the row to put there, and
// rows from index order.size() on follow unchanged. Example: rows A,B,C with order {2,0,1} become
// C,A,B.
void Unit::PermuteRows(const std::vector<int>& order) {
  if (order.size() > rows_.size()) return;
  BeforeRowsChange();
  std::vector<std::vector<Text>> moved;
  moved.reserve(rows_.size());
  for (const int from : order) moved.push_back(std::move(rows_[static_cast<size_t>(from)]));
  for (size_t r = order.size(); r < rows_.size(); ++r) moved.push_back(std::move(rows_[r]));
  rows_.swap(moved);
  Changed(Property::Rows);
}

void Unit::AddRowsWatcher(RowsWatcher* watcher) { rowsWatchers_.push_back(watcher); }

void Unit::RemoveRowsWatcher(RowsWatcher* watcher) { std::erase(rowsWatchers_, watcher); }

void Unit::BeforeRowsChange() {
  // A watcher removes itself when told; the copy keeps the loop valid.
  if (rowsWatchers_.empty()) return;
  for (RowsWatcher* watcher : std::vector<RowsWatcher*>(rowsWatchers_)) watcher->BeforeRowsChange();
}

void Unit::SetCurrentRow(int row) {
  // Like SetCurrentItem, an out-of-range row becomes -1, and no event is raised.
  if (row < -1 || row >= RowCount()) row = -1;
  currentRow_ = row;
  Changed(Property::CurrentRow);
}

void Unit::SetCurrentTab(int tab) {
  const int tabs = static_cast<int>(design_->items.size());
  // An out-of-range tab, or the tab that is already current, does nothing, so TabChanged is raised
  // only on a real change and only after the view was told.
  if (tab < 0 || tab >= tabs || tab == currentTab_) return;
  currentTab_ = tab;
  Changed(Property::CurrentTab);
  Raise(EventKind::TabChanged);
}

void Unit::SetInterval(int milliseconds) {
  // A negative interval counts as 0, which stops the timer. Any other value restarts it, so the
  // next tick counts from now.
  if (milliseconds < 0) milliseconds = 0;
  interval_ = milliseconds;
  if (timer_ != 0) {
    runtime_.Loop().StopTimer(timer_);
    timer_ = 0;
  }
  if (milliseconds > 0) {
    // The tick captures this; FinishDestroy and the destructor stop the timer.
    timer_ = runtime_.Loop().StartTimer(Milliseconds(milliseconds), [this] { Raise(EventKind::TimerTick); });
  }
}

// With a browser, the address is the browser's own; without one, it is the last address that was
// set.
const Text& Unit::Address() const { return browser_ ? browser_->Address() : address_; }

void Unit::SetAddress(const Text& address) {
  address_ = address;
  // address_ is kept even when a browser navigates.
  if (browser_) browser_->Navigate(address);
}

void Unit::SetPicture(const ByteSet& bytes) {
  picture_ = bytes;
  Changed(Property::Picture);
}

void Unit::SetFileName(const Text& v) {
  fileName_ = v;
  Changed(Property::FileName);
}

void Unit::SetInitialFolder(const Text& v) {
  initialFolder_ = v;
  Changed(Property::InitialFolder);
}

void Unit::SetWindowState(int state) {
  if (state == windowState_) return;
  windowState_ = state;
  Changed(Property::WindowState);
}

void Unit::SetAlwaysOnTop(bool v) {
  alwaysOnTop_ = v;
  Changed(Property::AlwaysOnTop);
}

void Unit::Raise(Event& event) {
  runtime_.Observe(*this, event);
  // Only the first binding for the kind counts: if its routine is not bound, nothing runs and
  // later bindings are not tried. The observer sees the event first either way.
  for (const EventBinding& binding : design_->events) {
    if (binding.event != event.kind) continue;
    const Handler* handler = runtime_.FindRoutine(binding.routine);
    if (!handler) return;
    // The bracket defers freeing a window destroyed inside the routine until the outermost
    // dispatch ends.
    runtime_.EnterDispatch();
    Handler copy = *handler;  // the routine table may change while it runs
    copy(event);
    runtime_.LeaveDispatch();
    return;
  }
}

void Unit::Raise(EventKind kind) {
  // Every other field keeps its default, so result starts true.
  Event event;
  event.kind = kind;
  Raise(event);
}

}  // namespace korvane
