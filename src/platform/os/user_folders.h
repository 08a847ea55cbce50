#pragma once
// The user's folders as the desktop names them (internal to the os layer).

#include <string>

namespace korvane::os_detail {

// The value of `name` (XDG_DOCUMENTS_DIR, XDG_DESKTOP_DIR) in user-dirs.dirs,
// "$HOME" expanded, without a trailing "/"; empty when the file or the line is
// missing or the value is neither "$HOME..." nor absolute.
std::string UserDirFromConfig(const std::string& name);

}  // namespace korvane::os_detail
