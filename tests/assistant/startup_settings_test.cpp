// The start-up: what a start makes of the settings file, and how each settings
// unit writes itself back.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "assistant/globals.h"
#include "assistant/post_record.h"
#include "assistant/settings.h"
#include "forms/main_window.h"
#include "platform/os/autostart.h"
#include "platform/os/files.h"
#include "platform/os/ini_file.h"
#include "platform/os/ini_write_behind.h"
#include "platform/os/program_paths.h"
#include "platform/runtime/input.h"
#include "program_fixture.h"
#include "web/forum_settings.h"

namespace korvane {
namespace {

namespace mw = forms::main_window;
namespace fs = std::filesystem;

using test::Put;
using test::Slurp;

// Every file under `folder`, as paths relative to it (UTF-8).
std::set<std::string> FilesUnder(const fs::path& folder) {
  std::set<std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).string());
  return files;
}

// Makes every file write of the program fail for as long as it lives: the
// documents folder becomes read-only, and since the superuser ignores that,
// the disk is full as well.
class FailingWrites {
 public:
  explicit FailingWrites(const fs::path& folder) : folder_(folder) { chmod(folder_.c_str(), 0500); }
  ~FailingWrites() {
    FlushIniWrites();  // the settings written behind meet the failure too
    chmod(folder_.c_str(), 0700);
  }
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;

 private:
  fs::path folder_;
  test::FullDisk full_;
};

class CountingView : public test::TestView {
 public:
  void ShowMessageBox(const Text&, const Text&) override { ++messageBoxes; }
  int messageBoxes = 0;
};

class StartupTest : public test::ProgramTest {
 protected:
  StartupTest() { rt.SetView(&countingView); }

  // The file on disk, once the settings written behind have reached it.
  fs::path SettingsFile() const {
    FlushIniWrites();
    return ToSystemPath(SettingsFilePath());
  }
  // Stores the settings file: the section header, then `entries` as they are.
  void StoreSettings(const Text& entries) { Put(SettingsFile(), "[qorvixKorvane]\r\n" + entries); }

  Unit& Box(UnitRef ref) { return U(ref); }

  CountingView countingView;
};

// ---------------------------------------------------------------------------
// What a start makes of the stored settings.

struct StartCase {
  const char* what;
  Text stored;  // entries of the settings file; empty: no file at all
  Text refreshBox;
  int interval;
  Text postCount, restMinutes, limitMinutes;
  bool remind, sound, noRepeat, dark;
};

const StartCase kStartCases[] = {
    {"first run, no file", "", "4", 4, "10", "8", "60", false, true, true, false},
    {"refresh 0 is shown but not taken", "刷新=0\r\n", "0", 4, "10", "8", "60", false, true, true, false},
    {"refresh of letters", "刷新=abc\r\n", "abc", 4, "10", "8", "60", false, true, true, false},
    {"refresh 15", "刷新=15\r\n", "15", 15, "10", "8", "60", false, true, true, false},
    {"full-width refresh digits count", "刷新=１２\r\n", "１２", 12, "10", "8", "60", false, true, true, false},
    {"post count 0", "发表次=0\r\n", "4", 4, "10", "8", "60", false, true, true, false},
    {"post count empty", "发表次=\r\n", "4", 4, "10", "8", "60", false, true, true, false},
    {"stored numbers kept", "发表次=3\r\n体息分=12\r\n被限制间隔分钟=90\r\n", "4", 4, "3", "12", "90", false,
     true, true, false},
    {"hand-edited 5x counts as 5", "体息分=5x\r\n", "4", 4, "10", "5x", "60", false, true, true, false},
    {"negative limit", "被限制间隔分钟=-3\r\n", "4", 4, "10", "8", "60", false, true, true, false},
    {"remind 1", "提醒=1\r\n", "4", 4, "10", "8", "60", true, true, true, false},
    {"remind 0", "提醒=0\r\n", "4", 4, "10", "8", "60", false, true, true, false},
    {"remind 真", "提醒=真\r\n", "4", 4, "10", "8", "60", false, true, true, false},
    {"sound empty stays on", "声音=\r\n", "4", 4, "10", "8", "60", false, true, true, false},
    {"sound 假", "声音=假\r\n", "4", 4, "10", "8", "60", false, false, true, false},
    {"no-repeat 0", "不重复=0\r\n", "4", 4, "10", "8", "60", false, true, false, false},
    {"no-repeat other", "不重复=no\r\n", "4", 4, "10", "8", "60", false, true, true, false},
    {"background 黑", "底色=黑\r\n", "4", 4, "10", "8", "60", false, true, true, true},
    {"background other", "底色=白\r\n", "4", 4, "10", "8", "60", false, true, true, false},
};

TEST_F(StartupTest, StoredSettingsBecomeUnitStatesWithTheirFallbacks) {
  for (const StartCase& c : kStartCases) {
    SCOPED_TRACE(c.what);
    ResetGlobals();
    FlushIniWrites();  // the last start's settings land before the folder goes
    std::error_code ignored;
    fs::remove_all(home.Documents(), ignored);
    fs::create_directories(home.Documents());
    if (!c.stored.empty()) StoreSettings(c.stored);
    if (rt.IsLoaded(forms::kMainWindow)) {
      rt.BindRoutine("ShutDownOnDestroy", [](Event&) {});
      rt.DestroyWindow(forms::kMainWindow, true);
    }
    Start();

    EXPECT_EQ(Box(mw::编辑框_刷新间隔).Content(), c.refreshBox);
    EXPECT_EQ(RefreshIntervalMinutes, c.interval);
    EXPECT_EQ(Box(mw::编辑框_发表次).Content(), c.postCount);
    EXPECT_EQ(Box(mw::编辑框_休息分).Content(), c.restMinutes);
    EXPECT_EQ(Box(mw::编辑框_间隔分钟).Content(), c.limitMinutes);
    EXPECT_EQ(Box(mw::选择框1).Checked(), c.remind);
    EXPECT_EQ(Box(mw::选择框5).Checked(), c.sound);
    EXPECT_EQ(Box(mw::选择框6).Checked(), c.noRepeat);
    EXPECT_EQ(Box(mw::选择框3).Checked(), c.dark);
    const Rgb back = c.dark ? kBlack : kPanelGrey;
    for (UnitRef ref : {mw::window, mw::标签1, mw::标签2, mw::标签_网状差}) EXPECT_EQ(Box(ref).BackColour(), back);
    // Neither the panel nor the check boxes follow the theme.
    EXPECT_EQ(Box(mw::图片框1).BackColour(), kPanelGrey);
    EXPECT_EQ(Box(mw::选择框3).BackColour(), kPanelGrey);
    // Never settings: the smiley option and the auto-reply switch.
    EXPECT_TRUE(Box(mw::选择框_表情).Checked());
    EXPECT_FALSE(Box(mw::选择框4).Checked());
    EXPECT_FALSE(Box(mw::选择框2).Checked());

    // The number boxes wrote themselves back; the stored refresh text stays.
    EXPECT_EQ(ReadSetting(kKeyPostCount), c.postCount);
    EXPECT_EQ(ReadSetting(kKeyRestMinutes), c.restMinutes);
    EXPECT_EQ(ReadSetting(kKeyLimitIntervalMinutes), c.limitMinutes);
    const Text storedRefresh = TextBetween(c.stored + "\r\n", "刷新=", "\r\n");
    EXPECT_EQ(ReadSetting(kKeyRefresh), storedRefresh);

    EXPECT_EQ(HttpTimeoutSeconds, 7);
    EXPECT_EQ(CurrentRankPeriod, "thisweek");
    EXPECT_EQ(GuidePageNumber, 1);
  }
  EXPECT_EQ(countingView.messageBoxes, 0);
}

TEST_F(StartupTest, AFirstRunCreatesExactlyTheSettingsAndReplyFiles) {
  Start();
  // The three boxes were written empty first, then with their fallbacks, each
  // in place: the file keeps the order of the first writes.
  EXPECT_EQ(Slurp(SettingsFile()), Text("[qorvixKorvane]\r\n被限制间隔分钟=60\r\n发表次=10\r\n体息分=8\r\n"));
  EXPECT_EQ(FilesUnder(home.Documents()),
            (std::set<std::string>{GbkToUtf8(kSettingsFileName), GbkToUtf8(kReplyFileName)}));
  // Nothing else anywhere in the home folder: no auto-start entry, no record,
  // no file of the program's own settings.
  EXPECT_EQ(FilesUnder(home.Path()).size(), 2u);
  EXPECT_EQ(ReadAutoStartValue(), "");
}

TEST_F(StartupTest, TheBoxesAreWrittenInTheirOrderAndTheRefreshBoxLast) {
  StoreSettings("刷新=15\r\n发表次=0\r\n");
  std::vector<Text> written;
  rt.SetEventObserver([&](Unit& unit, const Event& e) {
    if (e.kind != EventKind::ContentChanged) return;
    for (UnitRef ref : {mw::编辑框_间隔分钟, mw::编辑框_发表次, mw::编辑框_休息分, mw::编辑框_刷新间隔})
      if (unit.Ref() == ref) written.push_back(unit.Name() + "=" + unit.Content());
  });
  Start();
  EXPECT_EQ(written, (std::vector<Text>{"编辑框_间隔分钟=", "编辑框_发表次=0", "编辑框_休息分=",
                                        "编辑框_发表次=10", "编辑框_休息分=8", "编辑框_间隔分钟=60",
                                        "编辑框_刷新间隔=15"}));
}

TEST_F(StartupTest, TheStartPutsTheWindowInItsStartShape) {
  Start();
  EXPECT_TRUE(rt.HasTrayIcon(forms::kMainWindow));
  EXPECT_EQ(rt.TrayTip(forms::kMainWindow), "Korvane");
  EXPECT_TRUE(countingView.trayShown);
  Unit& w = U(mw::window);
  EXPECT_EQ(w.Width(), 501);
  EXPECT_EQ(w.Height(), 369);
  EXPECT_EQ(U(mw::透明标签1).Top(), 321);
  EXPECT_EQ(U(mw::透明标签2).Top(), 304);
}

TEST_F(StartupTest, TheStartSizeKeepsTheTopLeftCorner) {
  Rect created;
  rt.SetEventObserver([&](Unit& unit, const Event& e) {
    if (unit.Ref() == mw::window && e.kind == EventKind::Created) created = unit.Geometry();
  });
  Start();
  EXPECT_EQ(U(mw::window).Left(), created.left);
  EXPECT_EQ(U(mw::window).Top(), created.top);
}

// ---------------------------------------------------------------------------
// The save handlers.

TEST_F(StartupTest, EachCheckBoxStoresItsOwnFormOnEveryClick) {
  struct Row {
    UnitRef box;
    const char* key;
    Text ticked, unticked;
  };
  const Row rows[] = {
      {mw::选择框1, kKeyRemind, "1", ""},
      {mw::选择框5, kKeySound, "真", "假"},
      {mw::选择框6, kKeyNoRepeat, "1", "0"},
      {mw::选择框3, kKeyBackground, "黑", ""},
  };
  Start();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    for (int click = 0; click < 2; ++click) {
      input::Click(U(row.box));
      const bool ticked = U(row.box).Checked();
      EXPECT_EQ(ReadSetting(row.key), ticked ? row.ticked : row.unticked);
      // An empty value is still written as a key line.
      EXPECT_NE(Slurp(SettingsFile()).find(Text(row.key) + "=" + (ticked ? row.ticked : row.unticked) + "\r\n"),
                std::string::npos);
    }
  }
}

TEST_F(StartupTest, TheDarkBackgroundComesBackAndGoesAgain) {
  StoreSettings("底色=黑\r\n");
  Start();
  ASSERT_TRUE(U(mw::选择框3).Checked());
  input::Click(U(mw::选择框3));
  for (UnitRef ref : {mw::window, mw::标签1, mw::标签2, mw::标签_网状差}) EXPECT_EQ(U(ref).BackColour(), kPanelGrey);
  EXPECT_EQ(ReadSetting(kKeyBackground), "");

  // The next start keeps the light theme.
  rt.BindRoutine("ShutDownOnDestroy", [](Event&) {});
  rt.DestroyWindow(forms::kMainWindow, true);
  Start();
  EXPECT_FALSE(U(mw::选择框3).Checked());
  EXPECT_EQ(U(mw::window).BackColour(), kPanelGrey);
}

TEST_F(StartupTest, TypingIntoTheRefreshBoxStoresEachUsableKeystroke) {
  Start();
  Unit& box = U(mw::编辑框_刷新间隔);
  struct Step {
    Text typed;
    int interval;
    Text stored;
  };
  const Step steps[] = {
      {"", 4, ""},      // emptied: nothing stored, the interval stays
      {"1", 1, "1"},    // first keystroke
      {"12", 12, "12"}, // second keystroke
      {"1", 1, "1"},    // Backspace
      {"", 1, "1"},     // emptied again: the last interval stays
      {"0", 1, "1"},    // 0 is not an interval
      {"-5", 1, "1"},
      {"05", 5, "05"},  // the text is stored as typed
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("typed \"" + step.typed + "\"");
    input::TypeText(box, step.typed);
    EXPECT_EQ(box.Content(), step.typed);
    EXPECT_EQ(RefreshIntervalMinutes, step.interval);
    EXPECT_EQ(ReadSetting(kKeyRefresh), step.stored);
  }
}

TEST_F(StartupTest, TheNumberBoxesStoreTheirTextAsItStandsEvenEmpty) {
  Start();
  const std::pair<UnitRef, const char*> boxes[] = {{mw::编辑框_间隔分钟, kKeyLimitIntervalMinutes},
                                                   {mw::编辑框_发表次, kKeyPostCount},
                                                   {mw::编辑框_休息分, kKeyRestMinutes}};
  for (const auto& [box, key] : boxes) {
    SCOPED_TRACE(key);
    input::TypeText(U(box), "");
    EXPECT_EQ(ReadSetting(key), "");
    EXPECT_NE(Slurp(SettingsFile()).find(Text(key) + "=\r\n"), std::string::npos);
    input::TypeText(U(box), "7");
    EXPECT_EQ(ReadSetting(key), "7");
  }
}

TEST_F(StartupTest, SettingsOfOtherPartsAndForeignLinesSurviveTheStart) {
  // The reply position belongs to the auto-reply engine, a comment and another
  // section to whoever wrote them: the start rewrites only its own keys.
  Put(SettingsFile(), "; mine\r\n[other]\r\nx=1\r\n[qorvixKorvane]\r\n次=17\r\n发表次=0\r\n");
  Start();
  EXPECT_EQ(ReadSetting(kKeyReplyIndex), "17");
  EXPECT_EQ(ReadIniEntry(SettingsFilePath(), "other", "x"), "1");
  EXPECT_EQ(Slurp(SettingsFile()).rfind("; mine\r\n[other]\r\nx=1\r\n[qorvixKorvane]\r\n次=17\r\n发表次=10\r\n", 0),
            0u);
}

// ---------------------------------------------------------------------------
// The auto-start entry.

TEST_F(StartupTest, TheAutoStartBoxReflectsOnlyAnEntryForThisVeryProgram) {
  const Text self = AutoStartProgramPath();
  ASSERT_FALSE(self.empty());
  ASSERT_EQ(self.front(), '/');

  // Started from another folder than the one in the entry: unticked, and the
  // entry is left as it was.
  ASSERT_TRUE(WriteAutoStartValue("/opt/elsewhere/" + ProgramFileName()));
  Start();
  EXPECT_FALSE(U(mw::选择框2).Checked());
  EXPECT_EQ(ReadAutoStartValue(), "/opt/elsewhere/" + ProgramFileName());

  // Ticking rewrites it for this program; the settings file is not touched.
  const std::string settingsBefore = Slurp(SettingsFile());
  input::Click(U(mw::选择框2));
  EXPECT_EQ(ReadAutoStartValue(), self);
  EXPECT_EQ(Slurp(SettingsFile()), settingsBefore);

  // The next start finds it and ticks the box.
  rt.BindRoutine("ShutDownOnDestroy", [](Event&) {});
  rt.DestroyWindow(forms::kMainWindow, true);
  Start();
  EXPECT_TRUE(U(mw::选择框2).Checked());

  // Unticking deletes the entry.
  input::Click(U(mw::选择框2));
  EXPECT_EQ(ReadAutoStartValue(), "");
  EXPECT_FALSE(FileExists(AutoStartEntryPath()));
}

// ---------------------------------------------------------------------------
// Writes that fail.

TEST_F(StartupTest, AFailedWriteLosesNothingAndShowsNothing) {
  StoreSettings("发表次=6\r\n刷新=9\r\n");
  Start();
  const std::string settings = Slurp(SettingsFile());
  const std::string replies = Slurp(ToSystemPath(ReplyFilePath()));
  const int items = U(mw::组合框_发表回复).ItemCount();
  const fs::path extra = home.Path() / "extra.txt";
  Put(extra, "新回复\r\n");
  {
    FailingWrites failing(home.Documents());
    input::Click(U(mw::选择框3));
    input::Click(U(mw::选择框1));
    input::TypeText(U(mw::编辑框_刷新间隔), "30");
    input::TypeText(U(mw::编辑框_发表次), "2");
    input::DropFiles(U(mw::拖放对象1), {FromSystemPath(extra.string())});
    // The units took the changes ...
    EXPECT_TRUE(U(mw::选择框3).Checked());
    EXPECT_EQ(U(mw::window).BackColour(), kBlack);
    EXPECT_EQ(RefreshIntervalMinutes, 30);
    EXPECT_EQ(U(mw::组合框_发表回复).ItemCount(), items + 1);
  }
  // ... the files kept their old content whole, and no temporary is left.
  EXPECT_EQ(Slurp(SettingsFile()), settings);
  EXPECT_EQ(Slurp(ToSystemPath(ReplyFilePath())), replies);
  EXPECT_EQ(FilesUnder(home.Documents()).size(), 2u);
  EXPECT_EQ(countingView.messageBoxes, 0);

  // The next change tries again.
  input::TypeText(U(mw::编辑框_发表次), "3");
  EXPECT_EQ(ReadSetting(kKeyPostCount), "3");
}

TEST_F(StartupTest, AStartThatCannotWriteStillShowsTheDefaults) {
  FailingWrites failing(home.Documents());
  Start();
  EXPECT_EQ(U(mw::编辑框_发表次).Content(), "10");
  EXPECT_EQ(U(mw::编辑框_休息分).Content(), "8");
  EXPECT_EQ(U(mw::编辑框_间隔分钟).Content(), "60");
  EXPECT_EQ(RefreshIntervalMinutes, 4);
  // The settings writer tries (and fails) behind the window; once it is done,
  // nothing with content was written (the superuser, whom only the size limit
  // stops, can still create an empty file).
  FlushIniWrites();
  for (const std::string& file : FilesUnder(home.Documents()))
    EXPECT_EQ(fs::file_size(home.Documents() / file), 0u) << file;
  EXPECT_EQ(countingView.messageBoxes, 0);
}

TEST_F(StartupTest, ARecordFileReadOnlyInPartIsNeverReplacedByThatPart) {
  const fs::path record = ToSystemPath(PostRecordFilePath());
  const std::string stored("101\r\n102\0\x01\x02 binary tail\r\n103", 28);
  Put(record, stored);
  Start();
  EXPECT_EQ(U(mw::编辑框_发表记录).Content(), "101\r\n102");
  RecordPostedThread("104");
  EXPECT_EQ(U(mw::编辑框_发表记录).Content(), "101\r\n102\r\n104");  // the run still knows it
  EXPECT_EQ(Slurp(record), stored);
}

}  // namespace
}  // namespace korvane
