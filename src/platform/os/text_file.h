#pragma once
// Text files the member writes or imports: read whole, in whichever encoding
// the editor saved them, and handed to the program as GBK Text.
//
// The program must never replace a file from a read that lost part of it: a
// file read here that did not come through whole is kept as it is for the
// rest of the run (WriteWholeFile refuses it) unless a later read finds it
// whole, as the next start does when the member has mended it.

#include "platform/text/text.h"

namespace korvane {

// A file of the program's own, always written in GBK: read as GBK whatever
// its bytes look like.
enum class TextFileEncoding { kDetect, kGbk };

struct TextFileContent {
  Text text;          // GBK; what could be read when not whole
  bool exists = false;  // a file (or something unreadable) is at the path
  // The text is the whole file: read in full within kMaxWholeFileBytes, no
  // zero byte, and every character has a GBK form.
  bool whole = true;
};

// The encodings read: UTF-8 (with its byte-order mark, or without one when
// the bytes are valid UTF-8 holding multi-byte sequences), UTF-16 (little or
// big endian, with its mark), and GBK for everything else. A character GBK
// lacks becomes "?"; the text ends at a zero character.
TextFileContent DecodeTextFile(std::string_view bytes,
                               TextFileEncoding encoding = TextFileEncoding::kDetect);

// Reads and decodes the file; a missing file is an empty whole one. A file
// whose read is not whole is kept as it is until a read finds it whole.
TextFileContent ReadTextFile(const Text& path,
                             TextFileEncoding encoding = TextFileEncoding::kDetect);

}  // namespace korvane
