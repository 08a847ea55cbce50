// Member text files in any common encoding, and the rule that a file read
// only in part is never replaced.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/os/files.h"
#include "platform/os/text_file.h"
#include "temp_home.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// "中文" as the editors save it; the literal "中文" of this file is GBK.
constexpr char kUtf8[] = "\xE4\xB8\xAD\xE6\x96\x87";
// The same two characters as two-byte UTF-16 units, little-endian here and big-endian on the next
// line; neither array has a mark, so each case below adds its own.
constexpr char kUtf16Le[] = "\x2D\x4E\x87\x65";
constexpr char kUtf16Be[] = "\x4E\x2D\x65\x87";

TEST(TextFileTest, DecodesEveryCommonEncodingToGbk) {
  struct Case {
    const char* name;
    std::string bytes;
    TextFileEncoding encoding;
    Text text;
    // True only when every input byte was turned into text without loss: a replaced character, an
    // odd trailing byte or a zero byte each make it false.
    bool whole;
  };
  // The explicit length of 4 takes exactly the four bytes of each array and leaves out the
  // terminating zero.
  const std::string u8 = kUtf8, le(kUtf16Le, 4), be(kUtf16Be, 4);
  const Case cases[] = {
      {"GBK as it is", "中文\r\n", TextFileEncoding::kDetect, "中文\r\n", true},
      {"ASCII", "a b\r\n", TextFileEncoding::kDetect, "a b\r\n", true},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + u8 + "\r\n", TextFileEncoding::kDetect, "中文\r\n", true},
      {"UTF-8 without a mark", u8 + "\n", TextFileEncoding::kDetect, "中文\n", true},
      {"UTF-16 little endian", "\xFF\xFE" + le + std::string("\r\0\n\0", 4), TextFileEncoding::kDetect,
       "中文\r\n", true},
      {"UTF-16 big endian", "\xFE\xFF" + be, TextFileEncoding::kDetect, "中文", true},
      {"UTF-16 surrogate pair GBK lacks", std::string("\xFF\xFE" "a\0\x3D\xD8\x00\xDE", 8),
       TextFileEncoding::kDetect, "a?", false},
      {"UTF-16 odd last byte", std::string("\xFF\xFE" "a\0b", 5), TextFileEncoding::kDetect, "a", false},
      {"a character GBK lacks", "x\xF0\x9F\x98\x80y", TextFileEncoding::kDetect, "x?y", false},
      {"GBK ends at a zero byte", std::string("p\r\nq\0r", 6), TextFileEncoding::kDetect, "p\r\nq", false},
      {"UTF-8 ends at a zero byte", u8 + std::string("\0z", 2), TextFileEncoding::kDetect, "中文", false},
      {"own file stays GBK", u8, TextFileEncoding::kGbk, u8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With kGbk the bytes come back as they are, even when they would also pass as UTF-8; that is
    // what the last case checks.
    const TextFileContent content = DecodeTextFile(c.bytes, c.encoding);
    EXPECT_EQ(content.text, c.text);
    EXPECT_EQ(content.whole, c.whole);
  }
}

class TextFileReadTest : public testing::TempHomeTest {};

TEST_F(TextFileReadTest, AFileReadInPartIsNeverReplacedUntilItReadsWhole) {
  // A mark, then "hi" and CR LF as two-byte units, so the whole text decodes to "hi\r\n".
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("h\0i\0\r\0\n\0", 8);
  // The zero byte at offset 4 ends the text, so only "ok\r\n" is read, and "tail" after it is not.
  const std::string zero("ok\r\n\0tail\r\n", 11);
  const std::string big = root_ + "/big.txt";
  Put(big, "");
  // Growing the empty file this way writes no data, yet its size is one byte over the bound, so no
  // read of it can be whole.
  fs::resize_file(big, kMaxWholeFileBytes + 1);  // sparse

  struct Case {
    const char* name;
    std::string file;
    bool whole;
    Text text;
  };
  const Case cases[] = {
      {"UTF-16 is whole", utf16, true, "hi\r\n"},
      {"a zero byte", zero, false, "ok\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = root_ + "/replies.txt";
    Put(path, c.file);
    const TextFileContent content = ReadTextFile(path);
    EXPECT_TRUE(content.exists);
    EXPECT_EQ(content.whole, c.whole);
    EXPECT_EQ(content.text, c.text);
    // The write goes through only when the last ReadTextFile of this path was whole; after the
    // zero-byte read it is refused and the file keeps its bytes.
    EXPECT_EQ(WriteWholeFile(path, std::string_view("rewritten")), c.whole);
    EXPECT_EQ(Slurp(path), c.whole ? "rewritten" : c.file);
  }

  const TextFileContent tooBig = ReadTextFile(big);
  EXPECT_FALSE(tooBig.whole);
  EXPECT_FALSE(WriteWholeFile(big, std::string_view("x")));
  // The refused write left the size as it was, so nothing was truncated or replaced.
  EXPECT_EQ(fs::file_size(big), kMaxWholeFileBytes + 1);

  // Mended by the member: the next read finds it whole and writes go through.
  const std::string path = root_ + "/replies.txt";
  Put(path, "mended\r\n");
  // Reading again, now whole, lifts the refusal that the earlier partial read of this path set.
  EXPECT_TRUE(ReadTextFile(path).whole);
  EXPECT_TRUE(WriteWholeFile(path, std::string_view("new")));

  const TextFileContent missing = ReadTextFile(root_ + "/none.txt");
  EXPECT_FALSE(missing.exists);
  // A missing file counts as whole, so a first write to a new path is allowed.
  EXPECT_TRUE(missing.whole);
}

TEST_F(TextFileReadTest, TemporariesOfWritersThatNoLongerRunAreSwept) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  // Once the child is reaped its id names no running process, so a temporary carrying that id
  // belongs to no live writer.
  waitpid(child, nullptr, 0);  // reaped: its id names no process now
  const std::string folder = root_ + "/docs";
  // The sweep matches names of the form ".name.id-n-n.tmp"; the other names below each break that
  // form or carry a live id.
  const std::string dead = ".settings.ini." + std::to_string(child) + "-0-12.tmp";
  const std::string own = ".replies.txt." + std::to_string(getpid()) + "-3-4.tmp";
  const std::string live = ".settings.ini.1-0-12.tmp";  // init runs as long as the machine
  const std::string others[] = {live, ".hidden.tmp", "notes.txt", ".a.b.tmp", ".x.1-2.tmp"};
  for (const std::string& name : {dead, own}) Put(folder + "/" + name, "secret");
  for (const std::string& name : others) Put(folder + "/" + name, "keep");

  // Writing any file in the folder sweeps it: the dead writer's temporary and this process's own
  // are removed, while the others are kept.
  ASSERT_TRUE(WriteWholeFile(folder + "/settings.ini", std::string_view("[s]\r\n")));
  EXPECT_FALSE(fs::exists(folder + "/" + dead));
  EXPECT_FALSE(fs::exists(folder + "/" + own));
  for (const std::string& name : others) EXPECT_EQ(Slurp(folder + "/" + name), "keep") << name;
  EXPECT_EQ(Slurp(folder + "/settings.ini"), "[s]\r\n");
}

}  // namespace
}  // namespace korvane
