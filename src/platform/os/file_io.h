#pragma once
// Reading with an outcome (internal to the os layer): an update of a file that
// exists but cannot be read must fail instead of replacing it with new content.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace korvane::os_detail {

enum class ReadStatus { kOk, kMissing, kFailed };

inline std::string_view AsView(const ByteSet& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

ReadStatus ReadFileBytes(const std::string& systemPath, ByteSet& bytes);

// The file's first `limit` bytes at most, `cut` telling whether it goes on
// beyond them: a file of any size is read as far as the bound goes.
ReadStatus ReadFileHead(const std::string& systemPath, std::size_t limit, ByteSet& bytes, bool& cut);

// WriteWholeFile on a system (UTF-8) path.
bool WriteFileBytes(const std::string& systemPath, const std::uint8_t* data, std::size_t size,
                    std::optional<mode_t> mode);

// mkdir -p of the folders above `systemPath`, mode 0700 for new ones.
bool MakeParentFolders(const std::string& systemPath);

// Whether the latest text read of a file lost part of it: while it did,
// WriteFileBytes refuses to replace the file.
void KeepAsItIs(const std::string& systemPath, bool keep);
bool IsKeptAsItIs(const std::string& systemPath);

// Removes the temporaries that writers which no longer run left in the folder.
void RemoveStaleTemporaries(const std::string& systemFolder);

// A fresh temporary sibling of `target` (".name.PID-N-STAMP.tmp"), opened for
// writing with `mode`; -1 when none can be made. Before the first one in a
// folder, the folder's stale temporaries are removed.
int CreateTemporarySibling(const std::string& target, mode_t mode, std::string& tempPath);

}  // namespace korvane::os_detail
