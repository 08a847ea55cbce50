// The documents and desktop folders, and the running program's path.

#include <unistd.h>

#include "platform/os/files.h"
#include "platform/os/program_paths.h"
#include "platform/os/shell.h"
#include "platform/os/xdg_folders.h"
#include "temp_home.h"

namespace korvane {
namespace {

using FoldersTest = testing::TempHomeTest;

// Each case rewrites or removes user-dirs.dirs in the temporary config folder and then reads both
// folders.
TEST_F(FoldersTest, DocumentsAndDesktopFromUserDirs) {
  struct Case {
    const char* name;
    std::optional<std::string> userDirs;  // none: no user-dirs.dirs
    std::string documents;                // relative to HOME when not absolute
    std::string desktop;
  };
  // With no file, the fallbacks are HOME/Documents/ and HOME/Desktop/. $HOME is expanded and
  // escaped quotes are unescaped. The last line for a key wins. Relative and commented values are
  // ignored. A trailing CR is dropped. Every result ends in a slash.
  const Case cases[] = {
      {"no file: fallbacks", std::nullopt, "/Documents/", "/Desktop/"},
      {"$HOME expanded",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n"
       "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n",
       "/Docs/", "/Desk/"},
      {"absolute path", "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs/", "/Desktop/"},
      {"escaped quote and blank", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n",
       "/My \"Docs\"/", "/Desktop/"},
      {"last line wins", "XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", "/b/",
       "/Desktop/"},
      {"relative value ignored", "XDG_DOCUMENTS_DIR=\"docs\"\n", "/Documents/", "/Desktop/"},
      {"commented line ignored", "#XDG_DOCUMENTS_DIR=\"$HOME/x\"\n", "/Documents/", "/Desktop/"},
      {"CR LF lines", "XDG_DOCUMENTS_DIR=\"$HOME/crlf\"\r\n", "/crlf/", "/Desktop/"},
  };
  for (const auto& c : cases) {
    const std::string dirs = config_ + "/user-dirs.dirs";
    // Removing the file first keeps an earlier case's file from leaking into the no-file case.
    std::filesystem::remove(dirs);
    if (c.userDirs) Put(dirs, *c.userDirs);
    // A value starting with / that is not under /srv is relative to HOME, so it gets home_ in
    // front. /srv/docs/ is taken as it stands. Both are then turned into Text with FromSystemPath.
    const auto expect = [&](const std::string& utf8) {
      return FromSystemPath(utf8.front() == '/' && utf8.rfind("/srv", 0) != 0 ? home_ + utf8 : utf8);
    };
    EXPECT_EQ(SpecialFolderPath(kDocumentsFolder), expect(c.documents)) << c.name;
    EXPECT_EQ(SpecialFolderPath(kDesktopFolder), expect(c.desktop)) << c.name;
    // In every case the data folder is the documents folder.
    EXPECT_EQ(DataFolder(), SpecialFolderPath(kDocumentsFolder)) << c.name;
  }
  // Folder id 2 gives an empty path.
  EXPECT_EQ(SpecialFolderPath(2), "");
}

TEST_F(FoldersTest, ConfigFolderDefaultsUnderHome) {
  // A relative XDG_CONFIG_HOME is invalid and ignored: ~/.config is used.
  testing::ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
  // The file is placed under home_/.config, because the relative XDG_CONFIG_HOME is passed over.
  Put(home_ + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
  EXPECT_EQ(SpecialFolderPath(kDocumentsFolder), home_ + "/Docs/");
  // Asked anew at every call.
  Put(home_ + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Other\"\n");
  // The changed file changes the next answer, so nothing is cached between calls.
  EXPECT_EQ(SpecialFolderPath(kDocumentsFolder), home_ + "/Other/");
}

TEST_F(FoldersTest, BaseFoldersFollowTheXdgRulesAndFallBackToThePasswordDatabase) {
  // A service or a cron job runs without HOME: the password database still
  // knows the home folder. The XDG rules take absolute values only.
  const std::string database = testing::PasswordDatabaseHome();
  // The cases that expect the password-database home cannot run without an entry for this user.
  ASSERT_FALSE(database.empty()) << "this user has no entry in the password database";
  using Value = std::optional<std::string>;
  const Value unset;
  struct Case {
    const char* what;
    Value home, config, data;
    std::string expectedHome, expectedConfig, expectedData;
  };
  // Absolute values are used as given, with trailing slashes removed, so "/h//" becomes "/h". An
  // unset, empty or relative XDG value falls back to HOME plus /.config or /.local/share. If HOME
  // is unset, empty or relative, the database home takes its place, and the XDG defaults follow
  // from it. Absolute XDG values still apply when HOME is missing.
  const Case cases[] = {
      {"every variable set", "/h", "/c", "/d", "/h", "/c", "/d"},
      {"XDG variables unset", "/h", unset, unset, "/h", "/h/.config", "/h/.local/share"},
      {"XDG variables empty", "/h", "", "", "/h", "/h/.config", "/h/.local/share"},
      {"XDG variables relative", "/h", "c", "d/share", "/h", "/h/.config", "/h/.local/share"},
      {"trailing slashes", "/h//", "/c/", unset, "/h", "/c", "/h/.local/share"},
      {"nothing set", unset, unset, unset, database, database + "/.config", database + "/.local/share"},
      {"HOME empty", "", unset, unset, database, database + "/.config", database + "/.local/share"},
      {"HOME relative", "h", "c", unset, database, database + "/.config", database + "/.local/share"},
      {"no HOME, XDG variables absolute", unset, "/c", "/d", database, "/c", "/d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty optional leaves the variable unset for the iteration.
    testing::ScopedEnv home("HOME", c.home), config("XDG_CONFIG_HOME", c.config),
        data("XDG_DATA_HOME", c.data);
    EXPECT_EQ(HomeFolder(), c.expectedHome);
    EXPECT_EQ(XdgConfigHome(), c.expectedConfig);
    EXPECT_EQ(XdgDataHome(), c.expectedData);
  }
}

TEST_F(FoldersTest, ChineseFolderNamesComeAsGbk) {
  Put(config_ + "/user-dirs.dirs", std::string("XDG_DOCUMENTS_DIR=\"$HOME/") +
                                       reinterpret_cast<const char*>(u8"文档") + "\"\n");
  // The UTF-8 name in user-dirs.dirs comes back as GBK Text.
  EXPECT_EQ(SpecialFolderPath(kDocumentsFolder), home_ + "/" + "文档" + "/");  // the literal is GBK
}

TEST_F(FoldersTest, FolderGbkCannotNameIsUnknown) {
  // Hangul has no GBK form: such a folder cannot be reached through a Text
  // path, so the platform reports no folder instead of a wrong one.
  Put(config_ + "/user-dirs.dirs",
      std::string("XDG_DOCUMENTS_DIR=\"$HOME/") + reinterpret_cast<const char*>(u8"문서") + "\"\n");
  // A Hangul folder name comes back as an empty path.
  EXPECT_EQ(SpecialFolderPath(kDocumentsFolder), "");
}

TEST_F(FoldersTest, ProgramPath) {
  char buffer[4096];
  // readlink adds no terminating NUL, so the path is built from the returned length n.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  ASSERT_GT(n, 0);
  const std::string exe(buffer, static_cast<std::size_t>(n));
  EXPECT_EQ(RunDirectory() + "/" + ProgramFileName(), FromSystemPath(exe));
  EXPECT_EQ(ProgramFileName(), "os_tests");
  // RunDirectory has no trailing slash, so joining it with "/" and the file name gives a single
  // separator.
  EXPECT_NE(RunDirectory().back(), '/');
}

}  // namespace
}  // namespace korvane
