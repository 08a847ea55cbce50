// Reading and updating one entry of an INI file.

#include "platform/os/ini_file.h"

#include <optional>
#include <string_view>
#include <vector>

#include "platform/os/file_io.h"
#include "platform/os/files.h"

namespace korvane {
namespace {

// One line of the file: its text and the line break after it ("\r\n", "\n"
// or none for a last line without one).
struct Line {
  std::string_view text;
  std::string_view lineBreak;
};

std::vector<Line> LinesWithBreaks(std::string_view content) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);  // 0x0A is never a GBK trail byte
    if (end == std::string_view::npos) {
      lines.push_back({content.substr(start), {}});
      break;
    }
    std::size_t textEnd = end;
    if (textEnd > start && content[textEnd - 1] == '\r') --textEnd;
    lines.push_back({content.substr(start, textEnd - start), content.substr(textEnd, end + 1 - textEnd)});
    start = end + 1;
  }
  return lines;
}

std::string_view TrimBlanksAndTabs(std::string_view text) {
  // Blank and tab are below 0x40, so they are never the trail of a character.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) { return ToLowerCase(a) == ToLowerCase(b); }

// The section name of a "[name]" line; nothing for any other line. The name
// ends at the last "]" (a "]" byte can be the trail of a double-byte
// character, so it is searched character by character).
std::optional<std::string_view> SectionName(std::string_view line) {
  line = TrimBlanksAndTabs(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const int close = FindTextReverse(line, "]");
  if (close < 2) return std::nullopt;
  return TrimBlanksAndTabs(line.substr(1, static_cast<std::size_t>(close - 2)));
}

// The key of a "key=value" line, and the value; nothing for other lines.
// "=" is below 0x40 and so never a trail byte.
struct Entry {
  std::string_view key;
  std::string_view value;
};
std::optional<Entry> EntryOf(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = TrimBlanksAndTabs(line.substr(0, equals));
  if (key.empty() || SectionName(line)) return std::nullopt;
  return Entry{key, TrimBlanksAndTabs(line.substr(equals + 1))};
}

struct Location {
  std::optional<std::size_t> header;  // the section's header line
  std::size_t sectionEnd = 0;         // the first line after the section
  std::optional<std::size_t> entry;   // the key's line
};

Location Locate(const std::vector<Line>& lines, std::string_view section) {
  Location where;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionName(lines[i].text);
    if (!name) continue;
    if (where.header) {
      where.sectionEnd = i;
      return where;
    }
    if (SameName(*name, section)) where.header = i;
  }
  if (!where.header) return where;
  where.sectionEnd = lines.size();
  return where;
}

std::optional<std::size_t> FindEntry(const std::vector<Line>& lines, const Location& where,
                                     std::string_view key) {
  for (std::size_t i = *where.header + 1; i < where.sectionEnd; ++i) {
    const auto entry = EntryOf(lines[i].text);
    if (entry && SameName(entry->key, key)) return i;
  }
  return std::nullopt;
}

bool HasLineBreak(std::string_view text) {
  return text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos;
}

// A last byte that opens a double-byte character: in "[name]" it would take
// the "]" as its second byte, and the header could never be found again.
bool EndsInLoneLeadByte(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsGbkLeadByte(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (i + 1 < text.size()) {
      i += 2;
    } else {
      return true;
    }
  }
  return false;
}

std::string_view AsView(const ByteSet& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

namespace os_detail {

Text FindIniEntry(std::string_view content, const Text& section, const Text& key) {
  const std::string_view sectionName = TrimBlanksAndTabs(section);
  const std::string_view keyName = TrimBlanksAndTabs(key);
  if (sectionName.empty() || keyName.empty()) return {};
  const std::vector<Line> lines = LinesWithBreaks(content);
  const Location where = Locate(lines, sectionName);
  if (!where.header) return {};
  const auto entry = FindEntry(lines, where, keyName);
  if (!entry) return {};
  return Text(EntryOf(lines[*entry].text)->value);
}

std::optional<Text> UpdatedIniText(std::string_view content, const Text& section, const Text& key,
                                   const Text& value) {
  const std::string_view sectionName = TrimBlanksAndTabs(section);
  const std::string_view keyName = TrimBlanksAndTabs(key);
  // A line break in any part, or a key or section that reads back as
  // something else, would plant lines of its own in the file.
  if (sectionName.empty() || keyName.empty() || HasLineBreak(section) ||
      HasLineBreak(key) || HasLineBreak(value) || keyName.find('=') != std::string_view::npos ||
      keyName.front() == '[' || FindText(sectionName, "]") > 0 || EndsInLoneLeadByte(sectionName))
    return std::nullopt;

  const std::vector<Line> lines = LinesWithBreaks(content);
  const Location where = Locate(lines, sectionName);
  const Text newLine = Text(keyName) + "=" + value;

  Text result;
  result.reserve(content.size() + newLine.size() + sectionName.size() + 8);
  auto appendLine = [&result](const Line& line) {
    result.append(line.text);
    result.append(line.lineBreak);
  };
  if (!where.header) {
    result.append(content);
    if (!result.empty() && result.back() != '\n') result.append("\r\n");
    result.append("[").append(sectionName).append("]\r\n");
    result.append(newLine).append("\r\n");
  } else if (const auto entry = FindEntry(lines, where, keyName)) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i == *entry) {
        result.append(newLine);
        result.append(lines[i].lineBreak);  // the line keeps its own ending
      } else {
        appendLine(lines[i]);
      }
    }
  } else {
    // After the last line of the section that is not blank, so that blank
    // lines before the next section stay between the sections.
    std::size_t insertAfter = *where.header;
    for (std::size_t i = *where.header + 1; i < where.sectionEnd; ++i)
      if (!TrimBlanksAndTabs(lines[i].text).empty()) insertAfter = i;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      appendLine(lines[i]);
      if (i == insertAfter) {
        if (lines[i].lineBreak.empty()) result.append("\r\n");
        result.append(newLine).append("\r\n");
      }
    }
  }
  return result;
}

}  // namespace os_detail

Text ReadIniEntry(const Text& file, const Text& section, const Text& key) {
  if (file.empty()) return {};
  ByteSet bytes;
  if (os_detail::ReadFileBytes(ToSystemPath(file), bytes) != os_detail::ReadStatus::kOk) return {};
  return os_detail::FindIniEntry(AsView(bytes), section, key);
}

bool WriteIniEntry(const Text& file, const Text& section, const Text& key, const Text& value) {
  if (file.empty()) return false;
  ByteSet bytes;
  const auto status = os_detail::ReadFileBytes(ToSystemPath(file), bytes);
  if (status == os_detail::ReadStatus::kFailed) return false;  // never overwrite what we cannot read
  const std::string_view content = AsView(bytes);
  const std::optional<Text> result = os_detail::UpdatedIniText(content, section, key, value);
  if (!result) return false;
  if (status == os_detail::ReadStatus::kOk && *result == content) return true;  // nothing changes
  return WriteWholeFile(file, *result);
}

}  // namespace korvane
