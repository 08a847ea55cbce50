// Ordering the keys of a column sort. The list's own procedure is an
// extraction sort: R(R-1)/2 comparisons, each one converting both keys. Each
// key is converted once here, and wherever the comparison is a total order
// the same result comes from one O(n log n) sort with ties broken by
// descending old position. Number keys compare equal within 1e-7, which is
// not transitive: when near-equal values chain past the tolerance, the
// extraction sort itself runs, on the converted keys.

#include "web/sort_order.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace korvane {
namespace {

constexpr double kFirstDay = -657434;   // 100-01-01
constexpr double kLastDay = 2958465;    // 9999-12-31
constexpr int kComparisonsPerPending = 64;

// Order positions by an exact key; ties go last-first.
template <typename Key, typename Less>
std::vector<int> SortPositions(const std::vector<Key>& keys, bool ascending, Less less,
                               const std::function<void()>& pending) {
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  int comparisons = 0;
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    if (++comparisons == kComparisonsPerPending) {
      comparisons = 0;
      pending();
    }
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
  int comparisons = 0;
  while (remaining.size() > 1) {
    size_t candidate = 0;
    for (size_t i = 1; i < remaining.size(); ++i) {
      const double a = values[static_cast<size_t>(remaining[candidate])];
      const double b = values[static_cast<size_t>(remaining[i])];
      if (ascending ? NumberGreaterOrEqual(a, b) : NumberLessOrEqual(a, b)) candidate = i;
      if (++comparisons == kComparisonsPerPending) {
        comparisons = 0;
        pending();
      }
    }
    order.push_back(remaining[candidate]);
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(candidate));
    pending();
  }
  if (!remaining.empty()) order.push_back(remaining.front());
  return order;
}

// Each value's class of equals, or an empty vector when equality within the
// tolerance is not an equivalence on these values (a chain: a ~ b, b ~ c,
// a !~ c) or a value is not finite. Classes are numbered in value order.
std::vector<int> ToleranceClasses(const std::vector<double>& values) {
  std::vector<int> byValue(values.size());
  std::iota(byValue.begin(), byValue.end(), 0);
  for (const double v : values) {
    if (!std::isfinite(v)) return {};
  }
  std::sort(byValue.begin(), byValue.end(),
            [&](int a, int b) { return values[static_cast<size_t>(a)] < values[static_cast<size_t>(b)]; });
  std::vector<int> classes(values.size());
  int current = 0;
  double first = 0;  // the smallest value of the current class
  for (size_t i = 0; i < byValue.size(); ++i) {
    const double v = values[static_cast<size_t>(byValue[i])];
    if (i == 0) {
      first = v;
    } else if (!NumberLessOrEqual(v, values[static_cast<size_t>(byValue[i - 1])])) {
      ++current;
      first = v;
    } else if (!NumberLessOrEqual(v, first)) {
      // Linked to its neighbour but not to the start of its class. The
      // subtraction rounds monotonically, so a class whose ends are within
      // the tolerance has every pair within it, and values of different
      // classes are apart by more than it.
      return {};
    }
    classes[static_cast<size_t>(byValue[i])] = current;
  }
  return classes;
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

std::vector<int> OrderSortKeys(const std::vector<Text>& keys, bool ascending, bool caseSensitive,
                               int sortType, const std::function<void()>& pending) {
  if (sortType == kSortAsText) {
    std::vector<Text> converted;
    converted.reserve(keys.size());
    for (const Text& key : keys) converted.push_back(caseSensitive ? key : ToUpperCase(key));
    // std::string compares its bytes as unsigned chars.
    return SortPositions(converted, ascending, std::less<Text>(), pending);
  }
  std::vector<double> values;
  values.reserve(keys.size());
  if (sortType == kSortAsDateTime) {
    for (const Text& key : keys) values.push_back(LinearDateKey(ToDateTime(key)));
    return SortPositions(values, ascending, std::less<double>(), pending);
  }
  for (const Text& key : keys) values.push_back(ToNumber(key));
  const std::vector<int> classes = ToleranceClasses(values);
  if (classes.empty() && !values.empty()) return ExtractionOrder(values, ascending, pending);
  return SortPositions(classes, ascending, std::less<int>(), pending);
}

}  // namespace korvane
