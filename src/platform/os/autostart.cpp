// The XDG autostart entry that stands for the auto-start value.

#include "platform/os/autostart.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/os/file_io.h"
#include "platform/os/files.h"
#include "platform/os/xdg_folders.h"

namespace korvane {
namespace {

// Desktop entries quote in two layers: inside a double-quoted argument '"',
// '`', '$' and '\' take a backslash, and the whole value then follows the
// string escapes of the file format, where '\' itself is written "\\" (so a
// backslash in the path becomes four). '%' starts a field code and is doubled.
std::string QuoteExecArgument(std::string_view path) {
  std::string quoted = "\"";
  for (const char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    if (c == '%') quoted.push_back('%');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  std::string value;
  for (const char c : quoted) {
    if (c == '\\') {
      value += "\\\\";
    } else if (c == '\n') {
      value += "\\n";
    } else if (c == '\r') {
      value += "\\r";
    } else if (c == '\t') {
      value += "\\t";
    } else {
      value.push_back(c);
    }
  }
  return value;
}

// The reverse: the first argument of an Exec value.
std::string FirstExecArgument(std::string_view value) {
  std::string unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      if (next == 'n') unescaped.push_back('\n');
      else if (next == 'r') unescaped.push_back('\r');
      else if (next == 't') unescaped.push_back('\t');
      else if (next == 's') unescaped.push_back(' ');
      else unescaped.push_back(next);
    } else {
      unescaped.push_back(value[i]);
    }
  }
  std::string argument;
  std::size_t i = 0;
  while (i < unescaped.size() && unescaped[i] == ' ') ++i;
  if (i < unescaped.size() && unescaped[i] == '"') {
    for (++i; i < unescaped.size() && unescaped[i] != '"'; ++i) {
      if (unescaped[i] == '\\' && i + 1 < unescaped.size()) ++i;
      argument.push_back(unescaped[i]);
    }
  } else {
    for (; i < unescaped.size() && unescaped[i] != ' '; ++i) argument.push_back(unescaped[i]);
  }
  std::string result;  // "%%" is a literal percent sign
  for (std::size_t k = 0; k < argument.size(); ++k) {
    result.push_back(argument[k]);
    if (argument[k] == '%' && k + 1 < argument.size() && argument[k + 1] == '%') ++k;
  }
  return result;
}

std::string EntrySystemPath() {
  const std::string config = XdgConfigHome();
  return config.empty() ? std::string() : config + "/autostart/Korvane.desktop";
}

}  // namespace

Text AutoStartEntryPath() { return FromSystemPath(EntrySystemPath()); }

Text ReadAutoStartValue() {
  ByteSet bytes;
  if (os_detail::ReadFileBytes(EntrySystemPath(), bytes) != os_detail::ReadStatus::kOk) return {};
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  bool inMainGroup = false;
  for (const Text& text : SplitLines(content)) {
    const std::string_view line = text;
    if (!line.empty() && line.front() == '[') {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup || line.rfind("Exec", 0) != 0) continue;
    std::string_view rest = line.substr(4);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty() || rest.front() != '=') continue;  // "ExecFoo=" is another key
    rest.remove_prefix(1);
    return FromSystemPath(FirstExecArgument(rest));
  }
  return {};
}

bool WriteAutoStartValue(const Text& programPath) {
  const std::string entryPath = EntrySystemPath();
  if (entryPath.empty() || programPath.empty()) return false;
  std::string entry;
  entry += "[Desktop Entry]\n";
  entry += "Type=Application\n";
  entry += "Name=Korvane\n";
  entry += "Exec=" + QuoteExecArgument(ToSystemPath(programPath)) + "\n";
  entry += "X-GNOME-Autostart-enabled=true\n";
  // The entry is UTF-8 as the desktop reads it.
  return os_detail::WriteFileBytes(entryPath, reinterpret_cast<const std::uint8_t*>(entry.data()),
                                   entry.size(), std::nullopt);
}

bool DeleteAutoStartValue() {
  const std::string entryPath = EntrySystemPath();
  if (entryPath.empty()) return false;
  return unlink(entryPath.c_str()) == 0 || errno == ENOENT;
}

}  // namespace korvane
