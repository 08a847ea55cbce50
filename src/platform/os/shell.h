#pragma once
// The shell: the default browser, special folders, process exit.

#include <functional>

#include "platform/text/text.h"

namespace korvane {

// The shell's "open" on an address, shown normally; no shell is involved
// (xdg-open is started directly with the address as its one argument, not
// waited for). Addresses come from forum pages: only an address that is,
// blanks trimmed, an http or https URL is opened (trimmed); anything else,
// the empty address included, is ignored, so that a page cannot make the
// desktop open a local file or program. xdg-open runs with the environment
// this process received (ReceivedEnvironment); when it cannot be started,
// stderr says so once.
void OpenInDefaultBrowser(const Text& address);

// Who receives the addresses OpenInDefaultBrowser lets through: the
// desktop's opener, or a test that records them instead (an empty function
// gives the desktop's opener back).
using AddressOpener = std::function<void(const Text&)>;
void SetAddressOpener(AddressOpener opener);

// The special-folder codes keep the numbers of the old platform call.
enum SpecialFolder : int {
  kDocumentsFolder = 1,
  kDesktopFolder = 3,
};
// A special folder, ending with the path separator; empty when the platform
// cannot tell or the code names no folder.
Text SpecialFolderPath(int folder);

// Ends this process at once with `code`; nothing else runs but the flush of
// the settings written behind and the flushes added below.
[[noreturn]] void TerminateOwnProcess(int code);

// Work that TerminateOwnProcess must wait for: a layer above that saves
// behind its callers (the cookie store) adds its flush here. They run after
// the settings' flush, in the order they were added, and only in the process
// that added them: a forked child has none of the threads they wait for.
void AddTerminationFlush(void (*flush)());

// Gives freed heap back to the system (the working-set trim) once at least
// 4 MiB more of it is free than after the last trim; true when it trimmed.
// Cheap when it does not trim, so the clock may call it every second.
bool TrimWorkingSet();

// Freed memory stays with the heap for what comes next instead of going back
// to the system at each free: memory fresh from the system costs a page
// fault per 4 KiB the first time it is written, which on a virtual machine
// can cost more than the work that fills it (a page's tree, read for every
// page loaded). Up to 32 MiB of it stays free between TrimWorkingSet's
// trims. Called once at start, before any thread.
void KeepFreedMemoryForReuse();

}  // namespace korvane
