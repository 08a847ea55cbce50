#pragma once
// The shell: the default browser, special folders, process exit.

#include "platform/text/text.h"

namespace korvane {

// The shell's "open" on an address, shown normally; no shell is involved
// (xdg-open is started directly with the address as its one argument, not
// waited for). Only http and https addresses are opened, and the empty one is
// passed on: addresses come from forum pages, and a page must not make the
// desktop open a local file or program.
void OpenInDefaultBrowser(const Text& address);

// Special folders, ending with the path separator: 1 documents, 3 desktop.
// Empty when the platform cannot tell.
Text SpecialFolderPath(int folder);

// Ends this process at once with `code`; nothing else runs.
[[noreturn]] void TerminateOwnProcess(int code);

// Gives freed heap back to the system (the working-set trim).
void TrimWorkingSet();

}  // namespace korvane
