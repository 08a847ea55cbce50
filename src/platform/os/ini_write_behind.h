#pragma once
// Settings files the program alone writes, kept off the caller's disk waits:
// each file is read and parsed once, reads are answered from memory, a write
// changes memory at once and one writer thread puts the whole file on disk
// behind the caller (atomically replaced, as WriteIniEntry does), in the
// order of the writes.
//
// A settings file is a few hundred bytes. One larger than
// kMaxSettingsFileBytes is read as far as that goes (its whole lines) and is
// never replaced, as the member's text files are not (text_file.h): writes
// to it change memory only, and the file stays byte for byte as it is.

#include <cstddef>

#include "platform/text/text.h"

namespace korvane {

inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;

// ReadIniEntry, answered from what this program last wrote. The file is read
// again only when something else replaced it while no write was pending.
Text ReadIniEntryBehind(const Text& file, const Text& section, const Text& key);

// WriteIniEntry's change, made in memory now and on disk soon after. False,
// changing nothing, when the file cannot be read or the names or the value
// would break the line structure. A failed disk write keeps the file as it
// was; the next write of that file tries again with every change so far.
bool WriteIniEntryBehind(const Text& file, const Text& section, const Text& key, const Text& value);

// Waits until every write made so far has been tried on disk; false when one
// of the files could not be written. Runs at exit too.
bool FlushIniWrites();

}  // namespace korvane
