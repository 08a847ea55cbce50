#pragma once
// Whole-file reading and replacing, on GBK paths.
//
// Every path of the program is GBK Text; on disk names are UTF-8, so a path
// is converted as a whole where it meets the system and nowhere else.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/text/text.h"

namespace korvane {

// Files larger than this are not read: a settings or reply file is a few KB,
// and a runaway file must not exhaust memory.
inline constexpr std::size_t kMaxWholeFileBytes = std::size_t{64} << 20;

// The file's bytes; empty when the path is empty, missing, unreadable, not a
// regular file or larger than kMaxWholeFileBytes.
ByteSet ReadWholeFile(const Text& path);

// Replaces the file's content with `bytes`, atomically: the bytes go to a
// temporary sibling that is synced and renamed over the target, so a reader
// sees the old or the new file and never a part of either. On any failure the
// old file is left as it was, the temporary is removed and the result is false.
// A file that ReadTextFile could not read whole is refused (false).
// Missing folders on the way are created (mode 0700): the documents folder may
// not exist yet on a fresh account, and every file of the program lives there.
// Mode: with `mode` given the file gets exactly that mode (the cookie store
// asks for 0600, also when an older file was more open); without it an
// existing file keeps its mode and a new one gets 0644 less the umask. A
// symbolic link is written through to the file it names.
bool WriteWholeFile(const Text& path, const ByteSet& bytes,
                    std::optional<mode_t> mode = std::nullopt);
bool WriteWholeFile(const Text& path, std::string_view bytes,
                    std::optional<mode_t> mode = std::nullopt);

// Removes the temporaries of atomic writes that a killed or failed run of
// the program left in `folder`. Each write does this once per folder and run,
// before its first temporary there.
void RemoveStaleTemporaries(const Text& folder);

// True when the path names a regular file (a link to one included).
bool FileExists(const Text& path);

// The path as the system names it (UTF-8), and back. A character GBK lacks
// comes back as "?", so such a name cannot be reached through a Text path.
std::string ToSystemPath(std::string_view path);
Text FromSystemPath(std::string_view systemPath);

}  // namespace korvane
