// INI entries: reading, updating in place, creating files and sections.

#include <optional>

#include "platform/os/files.h"
#include "platform/os/ini_document.h"
#include "platform/os/ini_file.h"
#include "temp_home.h"

namespace korvane {
namespace {

using IniTest = testing::TempHomeTest;

TEST_F(IniTest, Reads) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // none: no file
    Text section, key, expected;
  };
  const Case cases[] = {
      {"missing file", std::nullopt, "s", "k", ""},
      {"missing section", "[t]\r\nk=1\r\n", "s", "k", ""},
      {"missing key", "[s]\r\nj=1\r\n", "s", "k", ""},
      {"plain", "[s]\r\nk=1\r\n", "s", "k", "1"},
      {"names ignore ASCII case", "[QorvixKorvane]\r\nRefresh=15\r\n", "qorvixkorvane", "REFRESH", "15"},
      {"blanks and tabs trimmed", "[ s ]\r\n \tk \t= v v \t\r\n", "s", "k", "v v"},
      {"empty value", "[s]\r\nk=\r\n", "s", "k", ""},
      {"value holding =", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
      {"line feeds only", "[s]\nk=lf\n", "s", "k", "lf"},
      {"no final line break", "[s]\r\nk=last", "s", "k", "last"},
      {"key before any section", "k=0\r\n[s]\r\nj=1\r\n", "s", "k", ""},
      {"key of another section", "[s]\r\n[t]\r\nk=1\r\n", "s", "k", ""},
      {"first section of a name counts", "[s]\r\nk=1\r\n[s]\r\nk=2\r\n", "s", "k", "1"},
      {"first key of a name counts", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "1"},
      {"prefix of a key is another key", "[s]\r\nkey2=1\r\n", "s", "key", ""},
      {"GBK names", "[qorvixKorvane]\r\n被限制间隔分钟=60\r\n发表次=10\r\n", "qorvixKorvane",
       "被限制间隔分钟", "60"},
      {"GBK value unchanged", "[qorvixKorvane]\r\n底色=黑\r\n", "qorvixKorvane", "底色", "黑"},
      // "癩" is B0 5D: its trail byte is "]" and does not end the name.
      {"] as a trail byte", "[设置癩]\r\nk=1\r\n", "设置癩", "k", "1"},
      // 81 41 and 81 61 are two characters; folding must not make them equal.
      {"trail bytes are not folded", "[s]\r\n\x81\x61=1\r\n", "s", "\x81\x41", ""},
  };
  for (const auto& c : cases) {
    const std::string file = root_ + "/case.ini";
    std::filesystem::remove(file);
    if (c.content) Put(file, *c.content);
    EXPECT_EQ(ReadIniEntry(file, c.section, c.key), c.expected) << c.name;
  }
}

TEST_F(IniTest, Writes) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // none: no file
    Text section, key, value;
    std::string after;
  };
  const Case cases[] = {
      {"creates the file", std::nullopt, "qorvixKorvane", "发表次", "10",
       "[qorvixKorvane]\r\n发表次=10\r\n"},
      {"empty value is key=", std::nullopt, "s", "k", "", "[s]\r\nk=\r\n"},
      {"appends a missing section", "[t]\r\na=1\r\n", "s", "k", "v", "[t]\r\na=1\r\n[s]\r\nk=v\r\n"},
      {"ends the last line first", "[t]\r\na=1", "s", "k", "v", "[t]\r\na=1\r\n[s]\r\nk=v\r\n"},
      {"replaces in place, any case", "[S]\r\n K = old \r\nb=2\r\n", "s", "k", "new",
       "[S]\r\nk=new\r\nb=2\r\n"},
      {"new key after the section's last line", "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n", "s", "k", "v",
       "[s]\r\na=1\r\nk=v\r\n\r\n[t]\r\nb=2\r\n"},
      {"header alone at the end", "[s]", "s", "k", "v", "[s]\r\nk=v\r\n"},
      {"other lines byte for byte", "; note\r\n[s]\r\n  odd line \t\r\nk=1\nz = 9 \r\n", "s", "k",
       "2", "; note\r\n[s]\r\n  odd line \t\r\nk=2\nz = 9 \r\n"},
      {"line feed file keeps its endings", "[s]\nk=1\nz=1\n", "s", "k", "v", "[s]\nk=v\nz=1\n"},
      {"first of two sections", "[s]\r\na=1\r\n[s]\r\nk=2\r\n", "s", "k", "v",
       "[s]\r\na=1\r\nk=v\r\n[s]\r\nk=2\r\n"},
      {"GBK key among others", "[qorvixKorvane]\r\n被限制间隔分钟=60\r\n发表次=10\r\n体息分=8\r\n",
       "qorvixKorvane", "发表次", "5x",
       "[qorvixKorvane]\r\n被限制间隔分钟=60\r\n发表次=5x\r\n体息分=8\r\n"},
  };
  for (const auto& c : cases) {
    const std::string file = root_ + "/case.ini";
    std::filesystem::remove(file);
    if (c.before) Put(file, *c.before);
    EXPECT_TRUE(WriteIniEntry(file, c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(Slurp(file), c.after) << c.name;
    EXPECT_EQ(ReadIniEntry(file, c.section, c.key), c.value) << c.name;
  }
}

TEST_F(IniTest, SettingsFileFirstRun) {
  // The start-up's first writes on a fresh account, in the documents folder
  // that does not exist yet.
  const Text file = home_ + "/Documents/qorvixKorvane.ini";
  for (const auto& [key, value] : {std::pair<Text, Text>{"被限制间隔分钟", ""}, {"发表次", ""},
                                   {"体息分", ""}, {"发表次", "10"}, {"体息分", "8"},
                                   {"被限制间隔分钟", "60"}})
    ASSERT_TRUE(WriteIniEntry(file, "qorvixKorvane", key, value));
  EXPECT_EQ(Slurp(file), "[qorvixKorvane]\r\n被限制间隔分钟=60\r\n发表次=10\r\n体息分=8\r\n");
  EXPECT_EQ(ReadIniEntry(file, "qorvixKorvane", "刷新"), "");
}

TEST_F(IniTest, RefusedWritesChangeNothing) {
  const std::string file = root_ + "/settings.ini";
  const std::string before = "[s]\r\nk=1\r\n";
  Put(file, before);
  struct Case {
    const char* name;
    Text section, key, value;
  };
  const Case cases[] = {
      {"line break in value", "s", "k", "1\r\n[evil]\r\nx=1"},
      {"line feed in value", "s", "k", "1\nj=2"},
      {"line break in key", "s", "k\nj", "1"},
      {"= in key", "s", "j=2", "1"},
      {"key opening a section", "s", "[t", "1"},
      {"] in section", "s]x", "k", "1"},
      {"empty key", "s", "", "1"},
      {"empty section", "", "k", "1"},
      // "[\xd6]" reads as "[" and one character: never found again, and each
      // write would add another copy.
      {"section ending in a lone lead byte", "\xd6", "k", "1"},
      {"lone lead byte after a character", "\xd6\xd0\xd6", "k", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(WriteIniEntry(file, c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(Slurp(file), before) << c.name;
  }
  EXPECT_FALSE(WriteIniEntry("", "s", "k", "1"));

  // The same byte as the first of a whole character is a name like any other.
  ASSERT_TRUE(WriteIniEntry(file, "\xd6\xd0", "k", "2"));
  ASSERT_TRUE(WriteIniEntry(file, "\xd6\xd0", "k", "3"));
  EXPECT_EQ(ReadIniEntry(file, "\xd6\xd0", "k"), "3");
  EXPECT_EQ(Slurp(file), before + "[\xd6\xd0]\r\nk=3\r\n");
}

TEST_F(IniTest, UnreadableFileIsNotReplaced) {
  // A folder where the file should be: it cannot be read, so it must not be
  // overwritten with a file holding only the new entry.
  const std::string path = root_ + "/settings.ini";
  std::filesystem::create_directories(path + "/inner");
  EXPECT_FALSE(WriteIniEntry(path, "s", "k", "1"));
  EXPECT_TRUE(std::filesystem::is_directory(path + "/inner"));
  EXPECT_EQ(ReadIniEntry(path, "s", "k"), "");
}

// A settings file is parsed once and then kept: after each write its lines
// and index must answer as a fresh parse of its text would, each write
// landing where it would land in the file written anew.
TEST(IniDocumentTest, AKeptDocumentAnswersAsAFreshReadAfterEveryWrite) {
  const std::string start = "; top\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n[A]\r\nx=dup\r\n[]\r\nz=3";
  struct Write {
    Text section, key, value;
  };
  const Write writes[] = {
      {"a", "new1", "v"},   // a new key before the blank line that ends its section
      {"a", "new2", "v"},   // after the key just added
      {"c", "k", "1"},      // a new section: the last line gets its line break
      {"b", "y", "20"},     // in place
      {"a", "X", "9"},      // in place, the key as now written
      {"c", "k2", "2"},     // in the section just added
      {"b", "n", "1"},      // before the next section's header
      {"a", "new1", "v"},   // unchanged
      {"A", "new3", "w"},   // the first section of the name, whatever its case
  };
  os_detail::IniDocument kept{std::string_view(start)};
  Text fresh = start;
  for (const Write& w : writes) {
    SCOPED_TRACE(w.section + "/" + w.key);
    os_detail::IniDocument once{std::string_view(fresh)};
    ASSERT_NE(once.Set(w.section, w.key, w.value), os_detail::IniDocument::SetResult::kRefused);
    fresh = once.Content();
    ASSERT_NE(kept.Set(w.section, w.key, w.value), os_detail::IniDocument::SetResult::kRefused);
    ASSERT_EQ(kept.Content(), fresh);
    const os_detail::IniDocument reread{std::string_view(fresh)};
    for (const Write& any : writes) {
      for (const Text& section : {any.section, ToUpperCase(any.section)})
        EXPECT_EQ(kept.Find(section, any.key), reread.Find(section, any.key)) << section << "/" << any.key;
    }
  }
  EXPECT_EQ(kept.Content(),
            "; top\r\n[a]\r\nX=9\r\nnew1=v\r\nnew2=v\r\nnew3=w\r\n\r\n[b]\r\ny=20\r\nn=1\r\n"
            "[A]\r\nx=dup\r\n[]\r\nz=3\r\n[c]\r\nk=1\r\nk2=2\r\n");
  EXPECT_EQ(kept.Find("a", "x"), "9");
  EXPECT_EQ(kept.Set("a", "new1", "v"), os_detail::IniDocument::SetResult::kUnchanged);
}

}  // namespace
}  // namespace korvane
