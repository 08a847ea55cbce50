#pragma once
// Initialisation (INI) files as the program's settings use them: GBK text in
// "[section]" and "key=value" lines, the private-profile rules of the system
// the settings file comes from.

#include "platform/text/text.h"

namespace korvane {

// The value of `key` in `section`, blanks and tabs around it removed; the
// empty Text when the file, the section or the key is missing. Section and
// key names match without regard to ASCII letter case; the first section and
// the first key of that name count.
Text ReadIniEntry(const Text& file, const Text& section, const Text& key);

// Sets `key` in `section` to `value` ("key=" for an empty value). The file and
// the section are created when missing (a new section at the end of the file);
// an existing key line is replaced in place, a new key goes after the last
// line of its section; every other line stays byte for byte. Lines the program
// writes end with CR LF. The file is replaced atomically (WriteWholeFile).
// False when the file cannot be read or written, or when a name or the value
// would break the line structure (a line break anywhere, "=" in the key, "]"
// in the section): such a write changes nothing.
bool WriteIniEntry(const Text& file, const Text& section, const Text& key, const Text& value);

}  // namespace korvane
