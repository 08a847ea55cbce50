#pragma once
// The base folders every file of the program is found under: its own
// settings file, the cookie file, the desktop's user-dirs file and autostart
// entries. One lookup, so that they never disagree about where home is.
//
// System paths (UTF-8), without a trailing "/". A service or a cron job may
// run without HOME and without the XDG variables: the password database
// still names the home folder then.

#include <string>

namespace korvane {

// $HOME when it is an absolute path, else the password database's entry for
// this user; empty when neither knows.
std::string HomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path (the XDG rules ignore an
// unset, empty or relative one), else HomeFolder()/.config; empty without a
// home folder.
std::string XdgConfigHome();

// $XDG_DATA_HOME by the same rule, else HomeFolder()/.local/share.
std::string XdgDataHome();

}  // namespace korvane
