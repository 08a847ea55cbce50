// The order of a column sort against a plain transcription of the list's
// extraction sort: one record placed per pass, each comparison converting both
// keys again.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "web/sort_order.h"

namespace korvane {
namespace {

// Candidate (a) >= record (b) and candidate <= record, by the sort type.
struct Reference {
  bool ascending;
  bool caseSensitive;
  int type;

  static int CompareBytes(const Text& a, const Text& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      const auto x = static_cast<unsigned char>(a[i]);
      const auto y = static_cast<unsigned char>(b[i]);
      if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }
  static double Linear(const Text& key) {
    double x = ToDateTime(key);
    if (x > 2958465) x = 2958465;
    if (x < -657434) x = -657434;
    if (x < 0) {
      const double t = std::trunc(x);
      x = 2 * t - x;
    }
    return x;
  }
  bool CandidateTakesOver(const Text& candidate, const Text& record) const {
    if (type == kSortAsText) {
      const int c = caseSensitive ? CompareBytes(candidate, record)
                                  : CompareBytes(ToUpperCase(candidate), ToUpperCase(record));
      return ascending ? c >= 0 : c <= 0;
    }
    if (type == kSortAsDateTime) {
      const double a = Linear(candidate), b = Linear(record);
      return ascending ? a >= b : a <= b;
    }
    const double d = ToNumber(candidate) - ToNumber(record);
    return ascending ? d >= -0.0000001 : d <= 0.0000001;
  }
  std::vector<int> Order(const std::vector<Text>& keys) const {
    std::vector<std::pair<Text, int>> remaining;
    for (size_t i = 0; i < keys.size(); ++i) remaining.emplace_back(keys[i], static_cast<int>(i));
    std::vector<int> order;
    while (remaining.size() > 1) {
      size_t candidate = 0;
      for (size_t i = 1; i < remaining.size(); ++i) {
        if (CandidateTakesOver(remaining[candidate].first, remaining[i].first)) candidate = i;
      }
      order.push_back(remaining[candidate].second);
      remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(candidate));
    }
    if (!remaining.empty()) order.push_back(remaining.front().second);
    return order;
  }
};

// Key pools that hold what makes the order hard: near-equal numbers that
// chain past the tolerance, values that read as 0, mixed letter case, GBK,
// unreadable and pre-1899 dates, duplicates (each pool is drawn from with
// repetition).
const std::vector<Text> kNumberPool = {
    "1",  "1.00000005", "1.0000001", "1.00000015", "1.0000002", "0.99999995", "2",   "2.00000001", "10",
    "9",  "",           "abc",       "-1",         "0",         "-0.00000004", "1e-8", "３", "-0.00000009",
    "12abc"};
const std::vector<Text> kPlainNumberPool = {"1", "2", "2.00000005", "3", "", "x", "-4", "10", "9", "7.5"};
const std::vector<Text> kTextPool = {"a", "B", "b", "A", "ab", "aB", "", "10", "9", "热门", "热", "Zz", "z"};
const std::vector<Text> kDatePool = {"2014-3-9",         "2014-3-9 12:30", "2014-3-9 12:30:00", "",
                                     "bad",              "1899-12-29 06:00", "1899-12-29 18:00", "1899-12-30",
                                     "100-1-1",          "9999-12-31 23:59", "12:00",            "2013年5月12日"};

struct PoolCase {
  const std::vector<Text>* pool;
  int type;
};

TEST(OrderSortKeys, GivesTheExtractionSortsOrderOnRandomLists) {
  std::mt19937 random(20141);
  const PoolCase pools[] = {{&kNumberPool, kSortAsNumber},   {&kNumberPool, kSortAsInteger},
                            {&kPlainNumberPool, kSortAsNumber}, {&kTextPool, kSortAsText},
                            {&kDatePool, kSortAsDateTime}};
  for (const PoolCase& p : pools) {
    for (int round = 0; round < 400; ++round) {
      const size_t size = random() % 40;
      std::vector<Text> keys;
      for (size_t i = 0; i < size; ++i) keys.push_back((*p.pool)[random() % p.pool->size()]);
      for (const bool ascending : {true, false}) {
        for (const bool caseSensitive : {true, false}) {
          const Reference reference{ascending, caseSensitive, p.type};
          EXPECT_EQ(OrderSortKeys(keys, ascending, caseSensitive, p.type, [] {}), reference.Order(keys))
              << "type " << p.type << (ascending ? " ascending" : " descending")
              << (caseSensitive ? " case-sensitive" : "") << ", " << size << " keys";
        }
      }
    }
  }
}

// Long lists whose keys span wide ranges: whole numbers up to 2^53 with both
// signs and many repeats, and date-times of every form across the calendar.
TEST(OrderSortKeys, LongListsOfWideKeysGiveTheExtractionSortsOrder) {
  std::mt19937_64 random(1403);
  const auto pick = [&](auto n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  // Keys from -(2^53) to 2^53 need more bits than a word holds beside the row.
  bool widest = false;
  const auto number = [&]() -> Text {
    switch (pick(widest ? 5 : 4)) {
      case 0: return ToText(pick(20));
      case 1: return ToText(-pick(20));
      case 2: return std::to_string(static_cast<std::int64_t>(random() % 1000000000000000ULL) - 500000000000000LL);
      case 3: return pick(2) ? "-0" : "";
      default: return pick(2) ? "9007199254740992" : "-9007199254740992";
    }
  };
  // Built by appending: GCC 12 warns falsely on a literal + a temporary string.
  const auto date = [&]() -> Text {
    const int year = pick(3) ? 2010 + pick(10) : 100 + pick(9900);
    const char* separator = pick(2) ? "-" : "/";
    Text text = ToText(year);
    text.append(separator).append(ToText(1 + pick(12))).append(separator).append(ToText(1 + pick(28)));
    if (pick(10) == 0) text = "9999-12-31";
    if (pick(20) == 0) text = "1899-12-29";
    if (pick(2)) text.append(" ").append(ToText(pick(24))).append(":").append(ToText(pick(60)));
    if (pick(4) == 0) text.append(":").append(ToText(pick(60)));
    if (pick(40) == 0) text = "bad";
    return text;
  };
  struct Case {
    int type;
    std::function<Text()> draw;
  };
  const Case cases[] = {{kSortAsNumber, number}, {kSortAsNumber, number}, {kSortAsDateTime, date}};
  for (const Case& c : cases) {
    widest = &c == &cases[1];
    std::vector<Text> keys;
    for (int i = 0; i < 1500; ++i) keys.push_back(c.draw());
    for (const bool ascending : {true, false}) {
      EXPECT_EQ(OrderSortKeys(keys, ascending, false, c.type, [] {}), (Reference{ascending, false, c.type}.Order(keys)))
          << "type " << c.type << (ascending ? " ascending" : " descending");
    }
  }
}

TEST(OrderSortKeys, ANearEqualChainOrdersAsTheExtractionSortDoes) {
  // 1 ~ 1.00000008 ~ 1.00000016 but 1 < 1.00000016: no total order exists.
  const std::vector<Text> keys = {"1.00000016", "1", "1.00000008", "1.00000016", "1"};
  for (const bool ascending : {true, false}) {
    EXPECT_EQ(OrderSortKeys(keys, ascending, false, kSortAsNumber, [] {}),
              (Reference{ascending, false, kSortAsNumber}.Order(keys)));
  }
}

TEST(OrderSortKeys, HandlesPendingEventsWhileOrdering) {
  std::vector<Text> keys;
  for (int i = 0; i < 2000; ++i) keys.push_back(ToText((i * 7919) % 2000));
  int pending = 0;
  OrderSortKeys(keys, true, false, kSortAsNumber, [&] { ++pending; });
  EXPECT_GT(pending, 100);  // every few dozen comparisons, not once at the end
}

}  // namespace
}  // namespace korvane
