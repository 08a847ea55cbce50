// GBK <-> UTF-8 at the edges of the program (file names, display, pages that
// declare UTF-8), through glibc's iconv.

#include <iconv.h>

#include <cerrno>

#include "platform/text/text.h"

namespace korvane {
namespace {

// glibc's "GBK" is code page 936 as the forum and the settings files use it,
// the single byte 0x80 for the euro sign included. (Our literals are compiled
// as GB18030, which has the same two bytes for every other GBK character.)
constexpr const char* kGbkName = "GBK";

// One descriptor per direction and thread: opening one costs far more than
// converting a typical line, and iconv descriptors must not be shared between
// threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Converts `input`; where iconv stops on a character the target lacks or on
// bytes that are not valid input, one "?" stands for what is skipped: the whole
// character when it is well-formed, otherwise a single byte.
std::string Convert(const Converter& converter, std::string_view input, std::size_t outFactor,
                    bool inputIsUtf8) {
  std::string output;
  if (input.empty()) return output;
  if (!converter.valid()) {
    // No conversion table on this system: keep ASCII, mark the rest.
    for (const char c : input) output.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    return output;
  }
  iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);  // reset shift state
  output.resize(input.size() * outFactor + 16);
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  std::size_t written = 0;
  while (inLeft > 0) {
    char* out = output.data() + written;
    std::size_t outLeft = output.size() - written;
    const std::size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
    written = output.size() - outLeft;
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      output.resize(output.size() * 2);
      continue;
    }
    if (errno == EINVAL) {
      // The input ends inside a sequence: one mark for the cut-off rest.
      if (written >= output.size()) output.resize(output.size() + 1);
      output[written++] = '?';
      break;
    }
    // EILSEQ: skip what cannot be converted and mark it.
    std::size_t skip = 1;
    if (inputIsUtf8) {
      const std::size_t length =
          Utf8SequenceLength(reinterpret_cast<const unsigned char*>(in), inLeft);
      if (length > 0) skip = length;
    } else if (inLeft >= 2 &&
               IsGbkLeadByte(static_cast<unsigned char>(in[0])) &&
               static_cast<unsigned char>(in[1]) >= 0x40 && static_cast<unsigned char>(in[1]) != 0x7F &&
               static_cast<unsigned char>(in[1]) != 0xFF) {
      // A well-formed pair in a code point GBK leaves unassigned.
      skip = 2;
    }
    if (written >= output.size()) output.resize(output.size() * 2);
    output[written++] = '?';
    in += skip;
    inLeft -= skip;
  }
  output.resize(written);
  return output;
}

}  // namespace

std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t available) {
  const unsigned char b = p[0];
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (available < length) return 0;
  if (p[1] < low || p[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  return length;
}

Text Utf8ToGbk(std::string_view utf8) {
  thread_local const Converter converter(kGbkName, "UTF-8");
  // A GBK form is never longer than its UTF-8 form, nor is "?" for one.
  return Convert(converter, utf8, 1, true);
}

std::string GbkToUtf8(std::string_view gbk) {
  thread_local const Converter converter("UTF-8", kGbkName);
  // Three UTF-8 bytes at most for each GBK byte (the euro sign, 0x80).
  return Convert(converter, gbk, 3, false);
}

bool CharsetToUtf8(std::string_view bytes, const std::string& charset, std::string* utf8) {
  const Converter converter("UTF-8", charset.c_str());
  if (!converter.valid()) return false;
  *utf8 = Convert(converter, bytes, 3, false);
  return true;
}

}  // namespace korvane
