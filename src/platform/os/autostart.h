#pragma once
// The program's entry in the desktop's per-user autostart list: the file
// $XDG_CONFIG_HOME/autostart/Korvane.desktop (default ~/.config/autostart)
// stands for the system's auto-start value; its data is the program's path.

#include "platform/text/text.h"

namespace korvane {

// The path in the entry's Exec line, unquoted, as GBK Text; empty when there
// is no entry or no Exec line.
Text ReadAutoStartValue();

// Writes the entry with `programPath` as the one argument of its Exec line,
// quoted and escaped as desktop entries require; atomic.
bool WriteAutoStartValue(const Text& programPath);

// Removes the entry; true when none is left (also when there was none).
bool DeleteAutoStartValue();

// The entry's path (GBK), empty without a home or configuration folder.
Text AutoStartEntryPath();

}  // namespace korvane
