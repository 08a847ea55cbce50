#pragma once
// A live unit: the state behind one unit of a loaded window. The runtime owns
// it; a view mirrors it. Setters apply the event rules the program relies on:
//   - writing an EditBox's Content raises ContentChanged inside the write, also
//     when the text is unchanged;
//   - writing Checked or CurrentItem raises nothing;
//   - writing a PageControl's CurrentTab to another tab raises TabChanged;
//   - writing a Timer's Interval starts (non-zero) or stops (0) it;
//   - writing an HtmlViewer's Address navigates.

#include <memory>
#include <vector>

#include "platform/runtime/design.h"
#include "platform/runtime/types.h"

namespace korvane {

class Runtime;
class Window;
class BrowserEngine;

// Told before any change to a list unit's rows (the list sorter keeps its
// copy of the rows until it is needed), and when the unit goes.
class RowsWatcher {
 public:
  virtual void BeforeRowsChange() = 0;
  virtual void UnitGone() = 0;

 protected:
  ~RowsWatcher() = default;
};

// What a view is told has changed.
enum class Property : std::uint8_t {
  Geometry,
  Visible,
  Disabled,
  Caption,
  Content,
  Checked,
  Items,
  CurrentItem,
  EditText,
  Columns,
  Rows,
  CurrentRow,
  CurrentTab,
  BackColour,
  TextColour,
  WindowState,
  AlwaysOnTop,
  Picture,
  FileName,
  InitialFolder,
};

enum WindowState : int { kNormal = 0, kMinimised = 2, kMaximised = 3 };

class Unit {
 public:
  Unit(Runtime& runtime, Window& window, const UnitDesign& design);
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  const UnitDesign& Design() const { return *design_; }
  const Text& Name() const { return design_->name; }
  UnitType Type() const { return design_->ref.type; }
  UnitRef Ref() const { return design_->ref; }
  Window& OwnerWindow() const { return window_; }
  Runtime& GetRuntime() const { return runtime_; }

  // Geometry relative to the parent (a window: its outer size and screen position).
  Rect Geometry() const { return rect_; }
  int Left() const { return rect_.left; }
  int Top() const { return rect_.top; }
  int Width() const { return rect_.width; }
  int Height() const { return rect_.height; }
  void SetLeft(int v);
  void SetTop(int v);
  void SetWidth(int v);
  void SetHeight(int v);
  void SetGeometry(const Rect& r);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Disabled() const { return disabled_; }
  void SetDisabled(bool v);

  const Text& Caption() const { return caption_; }
  void SetCaption(const Text& v);

  const Text& Content() const { return content_; }
  void SetContent(const Text& v);      // raises ContentChanged
  void AppendContent(const Text& v);   // EditAppendText: raises ContentChanged

  bool Checked() const { return checked_; }
  void SetChecked(bool v);             // raises nothing

  Rgb BackColour() const { return backColour_; }
  void SetBackColour(Rgb v);
  Rgb TextColour() const { return textColour_; }
  void SetTextColour(Rgb v);

  // ComboBox
  int ItemCount() const { return static_cast<int>(items_.size()); }
  Text ItemText(int index) const;      // empty outside the list
  const std::vector<Text>& Items() const { return items_; }
  void AddItem(const Text& item);
  void ClearItems();
  int CurrentItem() const { return currentItem_; }
  void SetCurrentItem(int index);      // raises nothing; -1 selects none
  const Text& EditText() const { return editText_; }
  void SetEditText(const Text& v);

  // ListView. ViewType 3 is the report view, the only one the view draws.
  int ViewType() const { return viewType_; }
  void SetViewType(int type) { viewType_ = type; }
  const std::vector<ColumnDesign>& Columns() const { return columns_; }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  void SetColumnTitle(int column, const Text& title);
  int RowCount() const { return static_cast<int>(rows_.size()); }
  Text CellText(int row, int column) const;  // empty for a row that does not exist
  void SetCellText(int row, int column, const Text& v);
  // The first cells.size() cells of one row, as that many SetCellText calls
  // would leave them; no effect on a row that does not exist.
  void SetRowTexts(int row, std::vector<Text>&& cells);
  int InsertRow(int position, const Text& firstCell = {});  // negative appends; returns the row
  void ClearRows();                    // the rows only; column titles stay
  const std::vector<std::vector<Text>>& Rows() const { return rows_; }
  void SetRows(std::vector<std::vector<Text>> rows);  // replace all at once
  // Row r becomes the row that stood at order[r], for r below order.size()
  // (a permutation of those rows), in one change.
  void PermuteRows(const std::vector<int>& order);
  void AddRowsWatcher(RowsWatcher* watcher);
  void RemoveRowsWatcher(RowsWatcher* watcher);
  int CurrentRow() const { return currentRow_; }
  void SetCurrentRow(int row);

  // PageControl
  int CurrentTab() const { return currentTab_; }
  void SetCurrentTab(int tab);         // raises TabChanged when it changes

  // Timer
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);

  // HtmlViewer / WebBrowser
  const Text& Address() const;
  void SetAddress(const Text& address);  // navigates
  BrowserEngine* Browser() const { return browser_.get(); }

  // PicBox
  const ByteSet& Picture() const { return picture_; }
  void SetPicture(const ByteSet& bytes);

  // CommonDlg
  const Text& FileName() const { return fileName_; }
  void SetFileName(const Text& v);
  const Text& InitialFolder() const { return initialFolder_; }
  void SetInitialFolder(const Text& v);

  // Window units only.
  int WindowState() const { return windowState_; }
  void SetWindowState(int state);
  bool AlwaysOnTop() const { return alwaysOnTop_; }
  void SetAlwaysOnTop(bool v);

  // The native handle of the unit's window (0 for units without one).
  int Handle() const { return handle_; }

  // Raises an event of this unit: runs the routine the design binds to it.
  void Raise(Event& event);
  void Raise(EventKind kind);

 private:
  friend class Runtime;
  void Changed(Property p);
  void BeforeRowsChange();

  Runtime& runtime_;
  Window& window_;
  const UnitDesign* design_;
  Rect rect_;
  bool visible_ = true;
  bool disabled_ = false;
  Text caption_;
  Text content_;
  bool checked_ = false;
  Rgb backColour_ = kPanelGrey;
  Rgb textColour_ = kBlack;
  std::vector<Text> items_;
  int currentItem_ = -1;
  Text editText_;
  std::vector<ColumnDesign> columns_;
  std::vector<std::vector<Text>> rows_;
  int currentRow_ = -1;
  int viewType_ = kReportView;
  std::vector<RowsWatcher*> rowsWatchers_;
  int currentTab_ = 0;
  int interval_ = 0;
  std::uint64_t timer_ = 0;
  std::unique_ptr<BrowserEngine> browser_;
  Text address_;  // without an engine: the address last written
  ByteSet picture_;
  Text fileName_;
  Text initialFolder_;
  int windowState_ = kNormal;
  bool alwaysOnTop_ = false;
  int handle_ = 0;
};

}  // namespace korvane
