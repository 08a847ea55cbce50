// Reading and updating one entry of an INI file.

#include "platform/os/ini_file.h"

#include "platform/os/file_io.h"
#include "platform/os/files.h"
#include "platform/os/ini_document.h"

namespace korvane {

Text ReadIniEntry(const Text& file, const Text& section, const Text& key) {
  if (file.empty()) return {};
  ByteSet bytes;
  // Any status but kOk (missing, unreadable, not a regular file, or over kMaxWholeFileBytes) gives
  // the empty Text, just as a missing key does.
  if (os_detail::ReadFileBytes(ToSystemPath(file), bytes) != os_detail::ReadStatus::kOk) return {};
  return os_detail::IniDocument(os_detail::AsView(bytes)).Find(section, key);
}

bool WriteIniEntry(const Text& file, const Text& section, const Text& key, const Text& value) {
  if (file.empty()) return false;
  ByteSet bytes;
  // kMissing goes on with no bytes, so the file is created with only the new section and key.
  const auto status = os_detail::ReadFileBytes(ToSystemPath(file), bytes);
  if (status == os_detail::ReadStatus::kFailed) return false;  // never overwrite what we cannot read
  os_detail::IniDocument document(os_detail::AsView(bytes));
  const auto result = document.Set(section, key, value);
  if (result == os_detail::IniDocument::SetResult::kRefused) return false;
  // The write is skipped only when the file exists and Set left its text as it was.
  if (status == os_detail::ReadStatus::kOk && result == os_detail::IniDocument::SetResult::kUnchanged)
    return true;  // nothing changes
  return WriteWholeFile(file, document.Content());
}

}  // namespace korvane
