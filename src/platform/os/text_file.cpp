// Decoding a member's text file into GBK.

#include "platform/os/text_file.h"

#include "platform/os/file_io.h"
#include "platform/os/files.h"

namespace korvane {
namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

// Well-formed UTF-8 with at least one multi-byte sequence: ASCII alone is
// read as GBK, which gives the same text.
bool IsMultiByteUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  bool multiByte = false;
  for (std::size_t i = 0; i < bytes.size();) {
    // Utf8SequenceLength gives 0 for a malformed or cut sequence, and one such sequence makes the
    // whole buffer not UTF-8. An empty buffer has no multi-byte sequence and gives false.
    const std::size_t length = Utf8SequenceLength(p + i, bytes.size() - i);
    if (length == 0) return false;
    multiByte = multiByte || length > 1;
    i += length;
  }
  return multiByte;
}

// Encodes a code point in 1 to 4 bytes, chosen by its range; U+4E2D, for example, becomes E4 B8
// AD. Utf16ToUtf8 passes at most 0x10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// UTF-16 after its mark, as UTF-8. `lossless` turns false on a lone
// surrogate (written as "?") or an odd last byte (dropped).
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian, bool& lossless) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    // The first byte is high in big-endian order, so bytes FE FF read as 0xFEFF there and as
    // 0xFFFE in little-endian order.
    return bigEndian ? char32_t(a) << 8 | b : char32_t(b) << 8 | a;
  };
  if (bytes.size() % 2 != 0) lossless = false;
  const std::size_t end = bytes.size() - bytes.size() % 2;
  for (std::size_t i = 0; i < end; i += 2) {
    const char32_t c = unit(i);
    // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600. The i + 2 < end test makes sure the second unit exists.
    if (c >= 0xD800 && c <= 0xDBFF && i + 2 < end) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // Reached by a lone low surrogate, or by a high one without its partner, which includes a high
    // surrogate in the last unit.
    if (c >= 0xD800 && c <= 0xDFFF) {
      lossless = false;
      out.push_back('?');
      continue;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Cuts the text at its first zero character; a cut makes the read partial.
void EndAtZero(std::string& text, bool& whole) {
  const std::size_t zero = text.find('\0');
  if (zero == std::string::npos) return;
  text.resize(zero);
  whole = false;
}

// UTF-8 to GBK; partial when a character has no GBK form (it comes back "?").
Text FromUtf8(std::string utf8, bool& whole) {
  EndAtZero(utf8, whole);
  Text gbk = Utf8ToGbk(utf8);
  // A character with no GBK form comes back as "?", so converting back and comparing shows the
  // loss. The check is skipped when the text is already partial.
  if (whole && GbkToUtf8(gbk) != utf8) whole = false;
  return gbk;
}

}  // namespace

TextFileContent DecodeTextFile(std::string_view bytes, TextFileEncoding encoding) {
  TextFileContent content;
  content.exists = true;
  // Bytes stay as they are and are only cut at a zero; a byte-order mark is not removed on this
  // path.
  if (encoding == TextFileEncoding::kGbk) {
    content.text = Text(bytes);
    EndAtZero(content.text, content.whole);
  } else if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    content.text = FromUtf8(std::string(bytes.substr(3)), content.whole);
  } else if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
    const bool bigEndian = bytes[0] == '\xFE';
    std::string utf8 = Utf16ToUtf8(bytes.substr(2), bigEndian, content.whole);
    content.text = FromUtf8(std::move(utf8), content.whole);
  } else if (IsMultiByteUtf8(bytes)) {
    content.text = FromUtf8(std::string(bytes), content.whole);
  } else {
    content.text = Text(bytes);
    EndAtZero(content.text, content.whole);
  }
  return content;
}

TextFileContent ReadTextFile(const Text& path, TextFileEncoding encoding) {
  const std::string systemPath = ToSystemPath(path);
  ByteSet bytes;
  const auto status = os_detail::ReadFileBytes(systemPath, bytes);
  TextFileContent content;
  if (status == os_detail::ReadStatus::kMissing) return content;
  // A failed read gives empty text, marked as existing and not whole.
  if (status == os_detail::ReadStatus::kFailed) {
    content.exists = true;
    content.whole = false;
  } else {
    content = DecodeTextFile(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), encoding);
  }
  // Passes whether the read lost part of the file, so a later whole read can end the keeping that
  // a partial read started.
  os_detail::KeepAsItIs(systemPath, !content.whole);
  return content;
}

}  // namespace korvane
