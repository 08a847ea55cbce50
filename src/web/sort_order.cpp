// Ordering the keys of a column sort. The list's own procedure is an
// extraction sort: R(R-1)/2 comparisons, each one converting both keys. Each
// key is converted once here, and wherever the comparison is a total order
// the same result comes from one sort with ties broken by descending old
// position: a few passes over packed words for whole numbers and date-times
// (whole seconds), a comparison sort otherwise. Number keys compare equal
// within 1e-7, which is not transitive: when near-equal values chain past the
// tolerance, the extraction sort itself runs, on the converted keys.

#include "web/sort_order.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "web/sort_order_radix.h"

namespace korvane {
namespace {

constexpr double kFirstDay = -657434;   // 100-01-01
constexpr double kLastDay = 2958465;    // 9999-12-31
constexpr int kComparisonsPerPending = 64;
constexpr std::size_t kKeysPerPending = 16;  // converting a key costs a few comparisons

// Runs the pending-event hook after every few comparisons: a comparison of
// converted keys is too quick to hand each one to the window.
class ComparisonTicker {
 public:
  explicit ComparisonTicker(const std::function<void()>& pending) : pending_(pending) {}
  void operator()() {
    if (++count_ < kComparisonsPerPending) return;
    count_ = 0;
    pending_();
  }

 private:
  const std::function<void()>& pending_;
  int count_ = 0;
};

// Order positions by an exact key; ties go last-first.
template <typename Key, typename Less>
std::vector<int> SortPositions(const std::vector<Key>& keys, bool ascending, Less less,
                               const std::function<void()>& pending) {
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  ComparisonTicker tick(pending);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    tick();
    const Key& ka = keys[static_cast<size_t>(a)];
    const Key& kb = keys[static_cast<size_t>(b)];
    if (ascending ? less(ka, kb) : less(kb, ka)) return true;
    if (ascending ? less(kb, ka) : less(ka, kb)) return false;
    return a > b;
  });
  pending();
  return order;
}

bool NumberGreaterOrEqual(double a, double b) { return a - b >= -kNumberTolerance; }
bool NumberLessOrEqual(double a, double b) { return a - b <= kNumberTolerance; }

// The list's own extraction sort on converted number keys.
std::vector<int> ExtractionOrder(const std::vector<double>& values, bool ascending,
                                 const std::function<void()>& pending) {
  std::vector<int> remaining(values.size());
  std::iota(remaining.begin(), remaining.end(), 0);
  std::vector<int> order;
  order.reserve(values.size());
  ComparisonTicker tick(pending);
  while (remaining.size() > 1) {
    size_t candidate = 0;
    for (size_t i = 1; i < remaining.size(); ++i) {
      const double a = values[static_cast<size_t>(remaining[candidate])];
      const double b = values[static_cast<size_t>(remaining[i])];
      if (ascending ? NumberGreaterOrEqual(a, b) : NumberLessOrEqual(a, b)) candidate = i;
      tick();
    }
    order.push_back(remaining[candidate]);
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(candidate));
    pending();
  }
  if (!remaining.empty()) order.push_back(remaining.front());
  return order;
}

// The order of number keys when equality within the tolerance is an
// equivalence on these values: one sort by value, then each class of equals
// with its positions last-first. Empty when near-equal values chain (a ~ b,
// b ~ c, a !~ c) or a value is not finite: the extraction sort decides then.
std::vector<int> NumberOrder(const std::vector<double>& values, bool ascending,
                             const std::function<void()>& pending) {
  for (const double v : values) {
    if (!std::isfinite(v)) return {};
  }
  std::vector<int> byValue(values.size());
  std::iota(byValue.begin(), byValue.end(), 0);
  ComparisonTicker tick(pending);
  std::sort(byValue.begin(), byValue.end(), [&](int a, int b) {
    tick();
    const double va = values[static_cast<size_t>(a)], vb = values[static_cast<size_t>(b)];
    return va < vb || (va == vb && a > b);
  });
  // Classes as [begin, end) ranges of byValue, in value order.
  std::vector<std::pair<size_t, size_t>> classes;
  size_t begin = 0;
  for (size_t i = 1; i <= byValue.size(); ++i) {
    const bool ends = i == byValue.size() ||
                      !NumberLessOrEqual(values[static_cast<size_t>(byValue[i])],
                                         values[static_cast<size_t>(byValue[i - 1])]);
    if (!ends) {
      // Linked to its neighbour but not to the start of its class. The
      // subtraction rounds monotonically, so a class whose ends are within
      // the tolerance has every pair within it, and values of different
      // classes are apart by more than it.
      if (!NumberLessOrEqual(values[static_cast<size_t>(byValue[i])], values[static_cast<size_t>(byValue[begin])]))
        return {};
      continue;
    }
    // Near-equal values that differ still need their positions last-first.
    if (values[static_cast<size_t>(byValue[begin])] != values[static_cast<size_t>(byValue[i - 1])]) {
      std::sort(byValue.begin() + static_cast<std::ptrdiff_t>(begin), byValue.begin() + static_cast<std::ptrdiff_t>(i),
                std::greater<int>());
    }
    classes.emplace_back(begin, i);
    begin = i;
  }
  pending();
  if (ascending) return byValue;
  std::vector<int> order;
  order.reserve(byValue.size());
  for (auto c = classes.rbegin(); c != classes.rend(); ++c) {
    order.insert(order.end(), byValue.begin() + static_cast<std::ptrdiff_t>(c->first),
                 byValue.begin() + static_cast<std::ptrdiff_t>(c->second));
  }
  return order;
}

}  // namespace

bool IsSortType(int type) {
  return type == kSortAsText || type == kSortAsInteger || type == kSortAsNumber || type == kSortAsDateTime;
}

double LinearDateKey(double dateTime) {
  double x = std::clamp(dateTime, kFirstDay, kLastDay);
  if (x < 0) x = 2 * std::trunc(x) - x;
  return x;
}

std::vector<int> SortKeys::Order(bool ascending, const std::function<void()>& pending) const {
  // std::string compares its bytes as unsigned chars.
  if (type_ == kSortAsText) return SortPositions(texts_, ascending, std::less<Text>(), pending);
  // Whole numbers closer than the tolerance are equal: they order exactly.
  if (whole_) {
    std::vector<int> order = OrderByWholeKeys(wholeKeys_, ascending, pending);
    if (order.size() == wholeKeys_.size()) return order;
  }
  const std::vector<double> values = Values();
  if (type_ == kSortAsDateTime) return SortPositions(values, ascending, std::less<double>(), pending);
  std::vector<int> order = NumberOrder(values, ascending, pending);
  if (order.size() != values.size()) return ExtractionOrder(values, ascending, pending);
  return order;
}

std::vector<int> OrderSortKeys(const std::vector<Text>& keys, bool ascending, bool caseSensitive,
                               int sortType, const std::function<void()>& pending) {
  SortKeys converted(sortType, caseSensitive, keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    converted.Add(keys[i]);
    if (i % kKeysPerPending == kKeysPerPending - 1) pending();
  }
  return converted.Order(ascending, pending);
}

}  // namespace korvane
