// The lines of an INI file and their index.

#include "platform/os/ini_document.h"

#include <optional>

namespace korvane::os_detail {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";

std::string_view TrimBlanksAndTabs(std::string_view text) {
  // Blank and tab are below 0x40, so they are never the trail of a character.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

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

}  // namespace

IniDocument::IniDocument(std::string_view content) {
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find('\n', start);  // 0x0A is never a GBK trail byte
    if (end == std::string_view::npos) {
      lines_.push_back({Text(content.substr(start)), {}});
      break;
    }
    const bool cr = end > start && content[end - 1] == '\r';
    lines_.push_back({Text(content.substr(start, end - start - (cr ? 1 : 0))), cr ? kCrLf : kLf});
    start = end + 1;
  }
  // A section runs from its header to the next header of any name; only the
  // first section of a name counts, and in it the first line of a key.
  Section* current = nullptr;
  for (auto line = lines_.begin(); line != lines_.end(); ++line) {
    if (const auto name = SectionName(line->text)) {
      const auto [section, first] = sections_.try_emplace(ToLowerCase(*name), Section{line, line, {}});
      current = first ? &section->second : nullptr;
      continue;
    }
    if (current == nullptr) continue;
    if (!TrimBlanksAndTabs(line->text).empty()) current->lastFilled = line;
    if (const auto entry = EntryOf(line->text)) current->keys.try_emplace(ToLowerCase(entry->key), line);
  }
}

Text IniDocument::Find(const Text& section, const Text& key) const {
  const std::string_view sectionName = TrimBlanksAndTabs(section);
  const std::string_view keyName = TrimBlanksAndTabs(key);
  if (sectionName.empty() || keyName.empty()) return {};
  const auto found = sections_.find(ToLowerCase(sectionName));
  if (found == sections_.end()) return {};
  const auto line = found->second.keys.find(ToLowerCase(keyName));
  if (line == found->second.keys.end()) return {};
  return Text(EntryOf(line->second->text)->value);
}

IniDocument::SetResult IniDocument::Set(const Text& section, const Text& key, const Text& value) {
  const std::string_view sectionName = TrimBlanksAndTabs(section);
  const std::string_view keyName = TrimBlanksAndTabs(key);
  // A line break in any part, or a key or section that reads back as
  // something else, would plant lines of its own in the file.
  if (sectionName.empty() || keyName.empty() || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value) || keyName.find('=') != std::string_view::npos || keyName.front() == '[' ||
      FindText(sectionName, "]") > 0 || EndsInLoneLeadByte(sectionName))
    return SetResult::kRefused;

  Text newLine = Text(keyName) + "=" + value;
  const Text lowerKey = ToLowerCase(keyName);
  const auto found = sections_.find(ToLowerCase(sectionName));
  if (found == sections_.end()) {
    // A new section at the end of the file.
    if (!lines_.empty() && lines_.back().lineBreak.empty()) lines_.back().lineBreak = kCrLf;
    Text headerLine = "[";
    headerLine.append(sectionName).append("]");
    const LineRef header = lines_.insert(lines_.end(), {std::move(headerLine), kCrLf});
    const LineRef entry = lines_.insert(lines_.end(), {std::move(newLine), kCrLf});
    sections_.emplace(ToLowerCase(sectionName), Section{header, entry, {{lowerKey, entry}}});
    return SetResult::kChanged;
  }
  Section& where = found->second;
  if (const auto line = where.keys.find(lowerKey); line != where.keys.end()) {
    if (line->second->text == newLine) return SetResult::kUnchanged;
    line->second->text = std::move(newLine);  // the line keeps its own ending
    return SetResult::kChanged;
  }
  // After the last line of the section that is not blank, so that blank
  // lines before the next section stay between the sections.
  if (where.lastFilled->lineBreak.empty()) where.lastFilled->lineBreak = kCrLf;
  where.lastFilled = lines_.insert(std::next(where.lastFilled), {std::move(newLine), kCrLf});
  where.keys.emplace(lowerKey, where.lastFilled);
  return SetResult::kChanged;
}

Text IniDocument::Content() const {
  std::size_t size = 0;
  for (const Line& line : lines_) size += line.text.size() + line.lineBreak.size();
  Text content;
  content.reserve(size);
  for (const Line& line : lines_) content.append(line.text).append(line.lineBreak);
  return content;
}

}  // namespace korvane::os_detail
