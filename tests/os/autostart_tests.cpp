// The autostart entry standing for the auto-start value.

#include "platform/os/autostart.h"
#include "platform/os/files.h"
#include "temp_home.h"

namespace korvane {
namespace {

using AutoStartTest = testing::TempHomeTest;

TEST_F(AutoStartTest, RoundTripsAwkwardPaths) {
  // The entry is Korvane.desktop in the autostart folder under the temporary config folder.
  const std::string entry = config_ + "/autostart/Korvane.desktop";
  EXPECT_EQ(AutoStartEntryPath(), entry);
  // Before any write, the value reads as empty Text.
  EXPECT_EQ(ReadAutoStartValue(), "");
  struct Case {
    Text path;
    std::string execLine;  // as the desktop reads it (UTF-8)
  };
  // Inside the quoted Exec value, each quote, $, backtick and backslash gets two backslashes in
  // front. For example, "q" is stored as \\"q\\", a\b as a\\\\b, and % as %%. The GBK path in the
  // last case is stored as UTF-8.
  const Case cases[] = {
      {"/opt/korvane/korvane", "Exec=\"/opt/korvane/korvane\""},
      {"/home/a b/\"q\"/korvane", "Exec=\"/home/a b/\\\\\"q\\\\\"/korvane\""},
      {"/x/$HOME/`id`/a\\b/50%", "Exec=\"/x/\\\\$HOME/\\\\`id\\\\`/a\\\\\\\\b/50%%\""},
      {"/程序/助手", std::string("Exec=\"") + reinterpret_cast<const char*>(u8"/程序/助手") + "\""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteAutoStartValue(c.path)) << c.path;
    const std::string content = Slurp(entry);
    // The Exec line must stand as a whole line between newlines, not as part of a longer one.
    EXPECT_NE(content.find("\n" + c.execLine + "\n"), std::string::npos) << content;
    EXPECT_EQ(content.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(content.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(content.find("\nName=Korvane\n"), std::string::npos);
    EXPECT_NE(content.find("\nX-GNOME-Autostart-enabled=true\n"), std::string::npos);
    // Reading undoes the quoting and escaping and gives back the exact Text that was written.
    EXPECT_EQ(ReadAutoStartValue(), c.path);
  }
  EXPECT_TRUE(DeleteAutoStartValue());
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_EQ(ReadAutoStartValue(), "");
  // Deleting again after the entry is gone still reports success.
  EXPECT_TRUE(DeleteAutoStartValue());  // nothing left to delete is fine
}

TEST_F(AutoStartTest, ReadsEntriesWrittenByOthers) {
  const std::string entry = config_ + "/autostart/Korvane.desktop";
  struct Case {
    const char* name;
    std::string content;
    Text expected;
  };
  // An unquoted Exec keeps only its first word. An Exec under another group is ignored. The key
  // must be exactly Exec, with blanks allowed around =. A CR before the LF is dropped. An entry
  // without Exec reads as empty.
  const Case cases[] = {
      {"unquoted with arguments", "[Desktop Entry]\nExec=/usr/bin/korvane --tray\n",
       "/usr/bin/korvane"},
      {"Exec of another group", "[Desktop Action x]\nExec=/a\n[Desktop Entry]\nName=K\n", ""},
      {"similar key", "[Desktop Entry]\nExecPath=/a\nExec = /b\n", "/b"},
      {"CR LF lines", "[Desktop Entry]\r\nExec=\"/c d\"\r\n", "/c d"},
      {"no Exec", "[Desktop Entry]\nName=K\n", ""},
  };
  for (const auto& c : cases) {
    // Each case overwrites the entry, so no earlier content affects the next read.
    Put(entry, c.content);
    EXPECT_EQ(ReadAutoStartValue(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace korvane
