// The text layer: searching, cutting, numbers, URL encoding and the code-page
// conversions on any bytes, and the decoding of member text files.

#include "fuzz_input.h"
#include "platform/os/text_file.h"
#include "platform/text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  // The input splits into a, the text worked on; b, the piece searched for or cut; and c, whose
  // first twelve characters also give the number used below as start, count and position.
  const auto parts = fuzz::Parts(data, size, 3);
  const std::string &a = parts[0], &b = parts[1], &c = parts[2];
  const int number = ToInteger(c.substr(0, 12));
  const int length = TextLength(a);
  // A length in characters can be no more than the byte count.
  fuzz::Check(length >= 0 && static_cast<std::size_t>(length) <= a.size(), "a length in characters");

  for (bool ignoreCase : {false, true}) {
    const int found = FindText(a, b, number, ignoreCase);
    // Positions count from 1, and -1 means not found; the check admits one place past the last
    // byte.
    fuzz::Check(found == -1 || (found >= 1 && static_cast<std::size_t>(found) <= a.size() + 1),
                "a found position lies in the text");
  }
  const int last = FindTextReverse(a, b);
  fuzz::Check(last == -1 || (last >= 1 && static_cast<std::size_t>(last) <= a.size() + 1),
              "a position found from the end lies in the text");
  (void)TextBetween(a, b, c);
  (void)SplitText(a, b);
  (void)ReplaceSubText(a, b, c);
  (void)ReplaceTextRange(a, number, number / 2, b);
  (void)TrimSpaces(a);
  (void)RemoveAllSpaces(a);
  fuzz::Check(TextLeft(a, number).size() <= a.size(), "a left part is no longer than the text");
  fuzz::Check(TextRight(a, number).size() <= a.size(), "a right part is no longer than the text");
  fuzz::Check(TextMiddle(a, number, number).size() <= a.size(), "a middle part is no longer");
  (void)ToUpperCase(a);
  (void)ToLowerCase(a);
  (void)ToText(ToNumber(a));
  (void)ToInteger(a);

  const Text encoded = UrlEncode(a);
  // The allowed set holds the percent sign and the digits and letters an escape uses, so this
  // check does not look at the two characters after each percent sign.
  fuzz::Check(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%") ==
                  Text::npos,
              "URL encoding leaves letters, digits and escapes only");
  const std::string utf8 = GbkToUtf8(a);
  (void)Utf8ToGbk(a);
  (void)Utf8ToGbk(utf8);
  for (auto encoding : {TextFileEncoding::kDetect, TextFileEncoding::kGbk}) {
    const TextFileContent content = DecodeTextFile(a, encoding);
    // Both detection and forced GBK decoding must give text with no zero character.
    fuzz::Check(content.text.find('\0') == Text::npos, "a decoded file ends at its zero character");
  }
  return 0;
}
