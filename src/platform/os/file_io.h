#pragma once
// Reading with an outcome (internal to the os layer): an update of a file that
// exists but cannot be read must fail instead of replacing it with new content.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/text/text.h"

namespace korvane::os_detail {

enum class ReadStatus { kOk, kMissing, kFailed };

ReadStatus ReadFileBytes(const std::string& systemPath, ByteSet& bytes);

// WriteWholeFile on a system (UTF-8) path.
bool WriteFileBytes(const std::string& systemPath, const std::uint8_t* data, std::size_t size,
                    std::optional<mode_t> mode);

// mkdir -p of the folders above `systemPath`, mode 0700 for new ones.
bool MakeParentFolders(const std::string& systemPath);

}  // namespace korvane::os_detail
