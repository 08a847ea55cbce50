// The documents folder and the running executable's path.

#include "platform/os/program_paths.h"

#include <unistd.h>

#include <string>

#include "platform/os/files.h"
#include "platform/os/shell.h"

namespace korvane {
namespace {

// Reads /proc/self/exe. Readlink does not null-terminate and cuts silently, so a result that fills
// the buffer may be cut short. The buffer doubles (256, 512, …) until the length comes back
// smaller. The result is empty when the link cannot be read.
std::string ExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      break;
    }
    path.resize(path.size() * 2);
  }
  // An executable replaced while it runs (an update) is shown with this mark.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.ends_with(kDeleted))
    path.resize(path.size() - kDeleted.size());
  return path;
}

}  // namespace

Text DataFolder() { return SpecialFolderPath(kDocumentsFolder); }

Text RunDirectory() {
  const std::string path = ExecutablePath();
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  // An executable at the root, such as "/prog", gives slash 0, so its folder is "/" rather than
  // empty.
  return FromSystemPath(slash == 0 ? "/" : path.substr(0, slash));
}

Text ProgramFileName() {
  const std::string path = ExecutablePath();
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? Text() : FromSystemPath(path.substr(slash + 1));
}

}  // namespace korvane
