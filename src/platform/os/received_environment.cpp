#include "platform/os/received_environment.h"

#include <string>
#include <vector>

extern char** environ;

namespace korvane {
namespace {

struct Copy {
  Copy() {
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
    for (std::string& entry : entries) pointers.push_back(entry.data());
    pointers.push_back(nullptr);
  }
  std::vector<std::string> entries;
  std::vector<char*> pointers;
};

const Copy& Kept() {
  static const Copy copy;
  return copy;
}

// Made while static objects are, before main() and before any thread exists.
[[maybe_unused]] const bool kKeptAtStart = (Kept(), true);

}  // namespace

char* const* ReceivedEnvironment() { return Kept().pointers.data(); }

}  // namespace korvane
