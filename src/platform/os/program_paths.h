#pragma once
// Where the program and its data live.

#include "platform/text/text.h"

namespace korvane {

// The user's documents folder (the documents special folder), ending with "/"; asked
// anew at every call. Not created here: WriteWholeFile creates it when the
// first file is written into it. Empty when the platform cannot tell, which
// leaves the bare file names in the current folder.
Text DataFolder();

// The folder of the running executable without a trailing "/", and its file
// name; empty when the system does not say.
Text RunDirectory();
Text ProgramFileName();

}  // namespace korvane
