// SortListViewByColumn on a real list unit: its checks and refusals, the
// order of its table of edge cases, what moves and what stays.

#include <gtest/gtest.h>

#include "platform/headless/headless_loop.h"
#include "platform/runtime/runtime.h"
#include "web/list_sorter.h"

namespace korvane {
namespace {

constexpr WindowId kWindow = 1;
constexpr UnitRef kList{kWindow, 1, UnitType::ListView};
constexpr UnitRef kEmptyHeaderList{kWindow, 2, UnitType::ListView};

WindowDesign ListWindow() {
  WindowDesign w;
  w.id = kWindow;
  w.name = "Lists";
  w.rect = {0, 0, 400, 300};
  UnitDesign list;
  list.ref = kList;
  list.name = "list";
  // Row id, key, a hidden zero-width column.
  list.columns = {{"id", 30}, {"key", 100}, {"hidden", 0}};
  UnitDesign bare;
  bare.ref = kEmptyHeaderList;
  bare.name = "bare";
  w.units = {list, bare};
  return w;
}

// The hidden column's text of row `id` ("h" + id; GCC 12 warns falsely on
// a literal + a temporary string).
Text Hidden(const Text& id) { return Text("h").append(id); }

class ListSorterTest : public ::testing::Test {
 protected:
  ListSorterTest() {
    SetCurrentRuntime(&rt);
    rt.RegisterDesign(design);
    rt.LoadWindow(kWindow);
  }
  ~ListSorterTest() override { SetCurrentRuntime(nullptr); }

  Unit& List() { return rt[kList]; }
  // Rows "0".."n-1" in column 0, the keys in column 1, "h<id>" in column 2.
  void Fill(const std::vector<Text>& keys) {
    List().ClearRows();
    for (size_t i = 0; i < keys.size(); ++i) {
      const int r = List().InsertRow(-1, ToText(static_cast<int>(i)));
      List().SetCellText(r, 1, keys[i]);
      List().SetCellText(r, 2, Hidden(ToText(static_cast<int>(i))));
    }
  }
  std::vector<Text> Column(int c) {
    std::vector<Text> cells;
    for (int r = 0; r < List().RowCount(); ++r) cells.push_back(List().CellText(r, c));
    return cells;
  }

  WindowDesign design = ListWindow();
  HeadlessLoop loop{HeadlessLoop::Clock::Virtual};
  Runtime rt{loop};
};

TEST_F(ListSorterTest, EdgeCasesComeOutInTheExtractionSortsOrder) {
  struct Case {
    const char* what;
    std::vector<Text> keys;
    bool ascending;
    bool caseSensitive;
    int type;
    std::vector<Text> ids;  // column 0 after the sort
  };
  const Case cases[] = {
      {"numbers: empty and abc are 0, the later first", {"10", "9", "", "abc", "-1"}, true, false, 6,
       {"4", "3", "2", "1", "0"}},
      {"sort type 3 reads numbers unrounded", {"1.5", "1.2", "1"}, true, false, 3, {"2", "1", "0"}},
      {"text, case-sensitive: capitals first", {"b", "B", "a"}, true, true, 10, {"1", "2", "0"}},
      {"text, case folded: B and b equal, B stood later", {"b", "B", "a"}, true, false, 10, {"2", "1", "0"}},
      {"text has no natural order of digits", {"9", "10"}, true, false, 10, {"1", "0"}},
      {"an empty text comes first ascending", {"a", "", "b"}, true, false, 10, {"1", "0", "2"}},
      {"equal keys reverse, ascending", {"x", "x", "x"}, true, false, 10, {"2", "1", "0"}},
      {"equal keys reverse, descending", {"x", "x", "x"}, false, false, 10, {"2", "1", "0"}},
      {"within 1e-7 is equal", {"1.00000005", "1"}, true, false, 6, {"1", "0"}},
      {"an unreadable date is 100-01-01: first ascending", {"2014-3-9", "", "1900-1-1"}, true, false, 8,
       {"1", "2", "0"}},
      {"an unreadable date is 100-01-01: last descending", {"2014-3-9", "", "1900-1-1"}, false, false, 8,
       {"0", "2", "1"}},
      {"before 1899-12-30 the time of day counts forward", {"1899-12-29 18:00", "1899-12-29 06:00"}, true,
       false, 8, {"1", "0"}},
      {"one row", {"z"}, false, false, 6, {"0"}},
  };
  for (const Case& c : cases) {
    Fill(c.keys);
    EXPECT_EQ(SortListViewByColumn(kWindow, kList.unit, 1, c.ascending, c.caseSensitive, c.type), kSortDone)
        << c.what;
    EXPECT_EQ(Column(0), c.ids) << c.what;
    // Every other column moved with its row, letters as they were.
    for (int r = 0; r < List().RowCount(); ++r) {
      const int id = ToInteger(List().CellText(r, 0));
      EXPECT_EQ(List().CellText(r, 1), c.keys[static_cast<size_t>(id)]) << c.what;
      EXPECT_EQ(List().CellText(r, 2), Hidden(ToText(id))) << c.what;
    }
  }
}

TEST_F(ListSorterTest, SortingAgainTheSameWayBringsBackTheOrderOfEqualKeys) {
  Fill({"x", "x", "x"});
  SortListViewByColumn(kWindow, kList.unit, 1);
  SortListViewByColumn(kWindow, kList.unit, 1);
  EXPECT_EQ(Column(0), (std::vector<Text>{"0", "1", "2"}));
}

TEST_F(ListSorterTest, RefusalsLeaveTheListUntouchedAndComeInTheirOrder) {
  Fill({"b", "a"});
  struct Case {
    UnitRef list;
    int viewType;
    int column;
    int type;
    const char* answer;
  };
  const Case cases[] = {
      {kList, 1, -1, 7, kNotReportView},  // icon view, whatever the rest
      {kList, 3, 3, 7, kBadColumn},       // the column count itself
      {kList, 3, -1, 10, kBadColumn},
      {kEmptyHeaderList, 3, 0, 10, kBadColumn},
      {kList, 3, 1, 7, kBadSortType},
  };
  for (const Case& c : cases) {
    rt[c.list].SetViewType(c.viewType);
    EXPECT_EQ(SortListViewByColumn(kWindow, c.list.unit, c.column, true, false, c.type), c.answer);
    rt[c.list].SetViewType(kReportView);
    EXPECT_EQ(Column(0), (std::vector<Text>{"0", "1"}));
  }
}

TEST_F(ListSorterTest, OmittedArgumentsSortAscendingAsCaseFoldedText) {
  Fill({"b", "10", "B", "9"});
  EXPECT_EQ(SortListViewByColumn(kWindow, kList.unit, 1), kSortDone);
  EXPECT_EQ(Column(1), (std::vector<Text>{"10", "9", "B", "b"}));
}

TEST_F(ListSorterTest, AnEmptyListIsNotTouchedAndTheSelectionKeepsItsPosition) {
  int changes = 0;
  Fill({});
  EXPECT_EQ(SortListViewByColumn(kWindow, kList.unit, 1), kSortDone);
  Fill({"c", "a", "b"});
  List().SetCurrentRow(1);
  rt.SetEventObserver([&](Unit&, const Event&) { ++changes; });
  SortListViewByColumn(kWindow, kList.unit, 1);
  EXPECT_EQ(List().CurrentRow(), 1);
  EXPECT_EQ(List().CellText(1, 1), "b");  // the row now sorted into that position
  EXPECT_EQ(changes, 0);
}

TEST_F(ListSorterTest, ASortStartedWhileOneHandlesEventsRunsToItsEndInside) {
  Fill({"b", "c", "a"});
  std::vector<Text> steps;
  loop.Post([&] {
    steps.push_back("inner start");
    steps.push_back(SortListViewByColumn(kWindow, kList.unit, 1, false));
    steps.push_back("inner end");
  });
  steps.push_back(SortListViewByColumn(kWindow, kList.unit, 1, true));
  EXPECT_EQ(steps, (std::vector<Text>{"inner start", kSortDone, "inner end", kSortDone}));
  // The two end as one whole sort: the outer one's, in its own order.
  EXPECT_EQ(Column(1), (std::vector<Text>{"a", "b", "c"}));
  // Each row is whole: the cells of one row never mix with another's.
  for (int r = 0; r < List().RowCount(); ++r) {
    EXPECT_EQ(List().CellText(r, 2), Hidden(List().CellText(r, 0)));
  }
}

TEST_F(ListSorterTest, CellsAHandlerWritesDuringTheSortAreOverwritten) {
  Fill({"b", "a"});
  loop.Post([&] { List().SetCellText(0, 2, "changed"); });
  SortListViewByColumn(kWindow, kList.unit, 1);
  EXPECT_EQ(Column(0), (std::vector<Text>{"1", "0"}));
  EXPECT_EQ(Column(2), (std::vector<Text>{"h1", "h0"}));
}

TEST_F(ListSorterTest, CellsPastTheColumnCountStayAtTheirPosition) {
  Fill({"b", "a"});
  List().SetCellText(0, 5, "beyond");
  SortListViewByColumn(kWindow, kList.unit, 1);
  EXPECT_EQ(Column(0), (std::vector<Text>{"1", "0"}));
  EXPECT_EQ(List().CellText(0, 5), "beyond");
  EXPECT_EQ(List().CellText(1, 5), "");
}

TEST_F(ListSorterTest, RowsAppendedDuringTheSortKeepTheirTexts) {
  Fill({"b", "a"});
  loop.Post([&] {
    const int r = List().InsertRow(-1, "new");
    List().SetCellText(r, 1, "0");
  });
  SortListViewByColumn(kWindow, kList.unit, 1);
  EXPECT_EQ(Column(0), (std::vector<Text>{"1", "0", "new"}));
}

}  // namespace
}  // namespace korvane
