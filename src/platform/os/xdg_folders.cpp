/*
 * Finds the home folder and the XDG base folders. An environment variable counts only when it
 * starts with "/", and its trailing slashes are cut, though a lone "/" is kept. A missing or
 * relative XDG variable falls back to a folder under home, and home falls back to the password
 * database.
 */
#include "platform/os/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace korvane {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? WithoutTrailingSlashes(value) : std::string();
}

std::string VariableOrUnderHome(const char* name, const char* underHome) {
  if (std::string folder = AbsoluteVariable(name); !folder.empty()) return folder;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + underHome;
}

}  // namespace

std::string HomeFolder() {
  if (std::string home = AbsoluteVariable("HOME"); !home.empty()) return home;
  const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // Sysconf gives -1 when it knows no limit; 16384 bytes is used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/')
    return WithoutTrailingSlashes(found->pw_dir);
  return {};
}

std::string XdgConfigHome() { return VariableOrUnderHome("XDG_CONFIG_HOME", "/.config"); }

std::string XdgDataHome() { return VariableOrUnderHome("XDG_DATA_HOME", "/.local/share"); }

}  // namespace korvane
