#include "platform/html/stylesheet_cache.h"

#include <deque>
#include <map>
#include <mutex>

namespace korvane {
namespace {

constexpr std::size_t kMaxSheets = 128;

// Loader threads read and fill it; never destroyed, as a loader may still be
// running while the process exits.
struct Cache {
  std::mutex mutex;
  std::map<Text, std::shared_ptr<const css::StyleSheet>> sheets;
  std::deque<Text> order;  // oldest first
};

Cache& TheCache() {
  static Cache* cache = new Cache;
  return *cache;
}

}  // namespace

std::shared_ptr<const css::StyleSheet> FindCachedStylesheet(const Text& url) {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  auto it = c.sheets.find(url);
  return it == c.sheets.end() ? nullptr : it->second;
}

void StoreStylesheet(const Text& url, std::shared_ptr<const css::StyleSheet> sheet) {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  auto [it, inserted] = c.sheets.insert_or_assign(url, std::move(sheet));
  if (!inserted) return;
  c.order.push_back(url);
  while (c.order.size() > kMaxSheets) {
    c.sheets.erase(c.order.front());
    c.order.pop_front();
  }
}

void ClearStylesheetCache() {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  c.sheets.clear();
  c.order.clear();
}

}  // namespace korvane
