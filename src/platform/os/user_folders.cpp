// The XDG user folders named in user-dirs.dirs.

#include "platform/os/user_folders.h"

#include <string_view>

#include "platform/os/file_io.h"
#include "platform/os/xdg_folders.h"

namespace korvane::os_detail {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The value after "NAME=" in one line of user-dirs.dirs, quotes and backslash
// escapes removed as the shell that normally reads the file would.
std::string UnquoteValue(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  std::string result;
  if (value.empty() || value.front() != '"') {
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.remove_suffix(1);
    return std::string(value);
  }
  for (std::size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '"') break;
    if (c == '\\' && i + 1 < value.size()) {
      result.push_back(value[++i]);
      continue;
    }
    result.push_back(c);
  }
  return result;
}

}  // namespace

std::string UserDirFromConfig(const std::string& name) {
  const std::string config = XdgConfigHome();
  if (config.empty()) return {};
  ByteSet bytes;
  if (ReadFileBytes(config + "/user-dirs.dirs", bytes) != ReadStatus::kOk) return {};
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string found;  // the last assignment wins, as when the shell reads it
  for (const Text& whole : SplitLines(text)) {
    std::string_view line = whole;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.substr(0, name.size()) != name) continue;
    line.remove_prefix(name.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() != '=') continue;
    line.remove_prefix(1);
    std::string value = UnquoteValue(line);
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
      const std::string home = HomeFolder();
      if (home.empty()) continue;
      value = home + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      continue;  // the format allows nothing else
    }
    found = WithoutTrailingSlashes(value);
  }
  return found;
}

}  // namespace korvane::os_detail
