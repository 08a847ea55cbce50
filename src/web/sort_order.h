#pragma once
// The row order of a column sort, from the column's key texts alone. Rows
// whose keys are equal come out in the reverse of their order before the
// sort, in either direction: each pass of the list's extraction sort places
// the last of the equal extremes.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace korvane {

// How the keys of a column are read.
enum SortType : int {
  kSortAsInteger = 3,   // read as kSortAsNumber: values are not rounded
  kSortAsNumber = 6,    // ToNumber, equal within 1e-7
  kSortAsDateTime = 8,  // ToDateTime, clamped and made linear
  kSortAsText = 10,     // unsigned bytes; capitals folded unless case-sensitive
};

inline constexpr double kNumberTolerance = 0.0000001;

bool IsSortType(int type);

// A date-time as the sorter compares it: clamped to 100-01-01 .. 9999-12-31
// and made linear, so that the time of day before 1899-12-30 counts forward.
double LinearDateKey(double dateTime);

// The keys of one column, each converted once, as it is read.
class SortKeys {
 public:
  SortKeys(int sortType, bool caseSensitive, std::size_t rows);
  void Add(std::string_view text);
  // The old row positions in their new order; `pending` as for OrderSortKeys.
  std::vector<int> Order(bool ascending, const std::function<void()>& pending) const;

 private:
  void LeaveWholeKeys();
  std::vector<double> Values() const;

  int type_;
  bool caseSensitive_;
  std::vector<Text> texts_;  // text keys, capitals folded unless case-sensitive
  // Number and date keys: while every one is a whole number (date keys: a
  // whole second) they are kept as integers, which order by their bits;
  // from the first that is not, all are kept as values.
  bool whole_ = true;
  std::vector<std::int64_t> wholeKeys_;
  std::vector<double> values_;
};

// The old row positions in their new order. `pending` runs at the points
// where the list's window handles its pending events (while ordering: after
// comparisons and passes); it may run any handler.
std::vector<int> OrderSortKeys(const std::vector<Text>& keys, bool ascending, bool caseSensitive,
                               int sortType, const std::function<void()>& pending);

}  // namespace korvane
