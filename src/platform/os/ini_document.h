#pragma once
// An INI file's text parsed once into its lines and an index of the sections
// and keys that the private-profile rules find (ini_file.h), so that reading
// or setting an entry is a lookup rather than a scan of the whole text.
// Internal to the os layer.

#include <list>
#include <map>
#include <string_view>

#include "platform/text/text.h"

namespace korvane::os_detail {

class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::string_view content);
  // The index points into the lines: moved, never copied.
  IniDocument(IniDocument&&) = default;
  IniDocument& operator=(IniDocument&&) = default;
  IniDocument(const IniDocument&) = delete;
  IniDocument& operator=(const IniDocument&) = delete;

  // ReadIniEntry's answer.
  Text Find(const Text& section, const Text& key) const;

  // WriteIniEntry's change; refused (changing nothing) when the names or the
  // value would break the line structure.
  enum class SetResult { kRefused, kUnchanged, kChanged };
  SetResult Set(const Text& section, const Text& key, const Text& value);

  // The whole text: every line as it was read, but those Set wrote.
  Text Content() const;

 private:
  struct Line {
    Text text;
    std::string_view lineBreak;  // "\r\n", "\n", or none for a last line without one
  };
  using LineRef = std::list<Line>::iterator;
  struct Section {
    LineRef header;
    LineRef lastFilled;            // its last line that is not blank, or the header
    std::map<Text, LineRef> keys;  // by lower-case key; the first line of each
  };

  std::list<Line> lines_;
  std::map<Text, Section> sections_;  // by lower-case name; the first section of each
};

}  // namespace korvane::os_detail
