// The canned replies: the reply file at start, imports through the dialog and
// by dropping files on the reply combo.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assistant/reply_list.h"
#include "assistant/settings.h"
#include "forms/main_window.h"
#include "platform/os/files.h"
#include "platform/runtime/input.h"
#include "program_fixture.h"
#include "resources/resources.h"

namespace korvane {
namespace {

namespace mw = forms::main_window;
namespace fs = std::filesystem;

using test::Put;
using test::Slurp;

// The open-file dialog: answers with the next prepared choice (a path, or
// cancel when none is left) and remembers the folder it was opened on.
class DialogView : public test::TestView {
 public:
  // Each call counts one opening and records the dialog's initial folder; with no prepared choice
  // left it returns false, as a cancel, otherwise it hands the first choice to the dialog and
  // removes it.
  bool OpenFileDialog(Unit& dialog) override {
    ++opened;
    initialFolder = dialog.InitialFolder();
    if (choices.empty()) return false;
    dialog.SetFileName(choices.front());
    choices.erase(choices.begin());
    return true;
  }
  // Records which unit was registered as a drop target and which unit it was placed over; the
  // tests check both after start-up.
  bool RegisterDropTarget(Unit& target, Unit& onto) override {
    dropTarget = target.Ref();
    dropOnto = onto.Ref();
    return true;
  }

  // Paths taken in order, one per dialog opening.
  std::vector<Text> choices;
  int opened = 0;
  Text initialFolder;
  UnitRef dropTarget, dropOnto;
};

class RepliesTest : public test::ProgramTest {
 protected:
  // The base constructor installed the plain TestView; replacing it before any Start sends dialogs
  // and drop-target registration to dialogView.
  RepliesTest() { rt.SetView(&dialogView); }

  // ReplyFilePath() is the program's Text path; it is converted here for std::filesystem calls.
  fs::path ReplyFile() const { return ToSystemPath(ReplyFilePath()); }
  Unit& Combo() { return U(mw::组合框_发表回复); }
  std::vector<Text> Items() { return Combo().Items(); }

  // The reply file as the program writes it for `items`.
  static std::string Canonical(const std::vector<Text>& items) {
    // Every item, the last one included, is followed by CR LF, so an empty list gives an empty
    // string.
    std::string out;
    for (const Text& item : items) out += item + "\r\n";
    return out;
  }

  // A file outside the documents folder, as the member would pick one.
  Text MemberFile(const std::string& name, const std::string& bytes) {
    // Placed directly in the temporary HOME, not in its Documents folder.
    const fs::path file = home.Path() / name;
    Put(file, bytes);
    return FromSystemPath(file.string());
  }

  // Starts the program again over what the documents folder holds now.
  void Restart() {
    // The routine bound as ShutDownOnDestroy is replaced with one that does nothing before the
    // main window is destroyed, so the following Start runs again in the same runtime.
    if (rt.IsLoaded(forms::kMainWindow)) {
      rt.BindRoutine("ShutDownOnDestroy", [](Event&) {});
      rt.DestroyWindow(forms::kMainWindow, true);
    }
    Start();
  }

  // Prepares one answer for the dialog, then clicks the import link that opens it.
  void ImportThroughDialog(const Text& path) {
    dialogView.choices = {path};
    input::MouseDown(U(mw::超级链接框_积分22), input::Button::Left);
  }

  DialogView dialogView;
};

// The 59 built-in replies are shown with both ASCII and full-width spaces removed; items 3 and 28
// are equal and both stay; the file matches the list; the drop object is registered over the reply
// combo.
TEST_F(RepliesTest, AFirstStartWritesTheBuiltInRepliesWithoutTheirBlanks) {
  Start();
  const std::vector<Text> builtIn = SplitText(DefaultReplyList(), "\r\n");
  ASSERT_EQ(builtIn.size(), 59u);
  ASSERT_EQ(Combo().ItemCount(), 59);
  for (int i = 0; i < 59; ++i) {
    EXPECT_EQ(Combo().ItemText(i), RemoveAllSpaces(builtIn[static_cast<std::size_t>(i)])) << "reply " << i + 1;
    EXPECT_EQ(FindText(Combo().ItemText(i), " "), -1);
    EXPECT_EQ(FindText(Combo().ItemText(i), "　"), -1);
  }
  EXPECT_EQ(Combo().ItemText(4), "支持一下楼主加油");
  EXPECT_EQ(Combo().ItemText(13), "新手上路,不知道从哪里开始了,下了看看");
  EXPECT_EQ(Combo().ItemText(58), "好东西膜拜下谢谢");
  EXPECT_EQ(Combo().ItemText(3), Combo().ItemText(28));  // the same reply twice, both kept
  EXPECT_EQ(Slurp(ReplyFile()), Canonical(Items()));
  EXPECT_EQ(dialogView.dropTarget, mw::拖放对象1);
  EXPECT_EQ(dialogView.dropOnto, mw::组合框_发表回复);
}

// The limit covers only Start; FullDisk's destructor flushes the settings written behind while the
// limit still holds, so no write escapes it.
TEST_F(RepliesTest, AFirstStartOnAFullDiskLeavesNoEmptyReplyFile) {
  {
    test::FullDisk full;
    Start();
  }
  // The member still has the built-in replies; no file claims the list is empty.
  EXPECT_EQ(Combo().ItemCount(), 59);
  // The program shows the built-in list but leaves no reply file at all rather than an empty one.
  EXPECT_FALSE(fs::exists(ReplyFile()));

  // With room again, the next start writes them.
  Restart();
  EXPECT_EQ(Combo().ItemCount(), 59);
  EXPECT_EQ(Slurp(ReplyFile()), Canonical(Items()));
}

// Each case stores a file and restarts: blanks are removed, only CR LF ends a line, a tab is kept,
// and UTF-8 and UTF-16 are decoded; afterwards the file is rewritten in the canonical form.
TEST_F(RepliesTest, AStoredReplyFileIsLoadedAndRewrittenInItsCanonicalForm) {
  struct Case {
    const char* what;
    std::string stored;
    std::vector<Text> items;
  };
  const Case cases[] = {
      {"blanks removed, CR LF added after the last", "a b\r\n　c　\r\nd", {"ab", "c", "d"}},
      {"only empty lines and blanks", "\r\n  \r\n　\r\n\r\n", {}},
      {"an empty file", "", {}},
      {"a tab is kept", "x\ty\r\n\t\r\n", {"x\ty", "\t"}},
      {"a bare LF does not end a line", "one\ntwo\r\n", {"one\ntwo"}},
      {"UTF-8 with its mark", "\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87\r\nb\r\n", {"中文", "b"}},
      {"UTF-8 without a mark", "\xE4\xB8\xAD \xE6\x96\x87\r\n", {"中文"}},
      {"UTF-16 with its mark", std::string("\xFF\xFE\x2D\x4E\x87\x65\r\0\n\0x\0", 12), {"中文", "x"}},
      {"the same reply twice", "z\r\nz\r\n", {"z", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(ReplyFile(), c.stored);
    Restart();
    EXPECT_EQ(Items(), c.items);
    // Even an empty list leaves a file behind, holding zero bytes.
    ASSERT_TRUE(fs::exists(ReplyFile()));
    EXPECT_EQ(Slurp(ReplyFile()), Canonical(c.items));
  }
}

// Each import appends its lines to those already listed: blank lines are dropped, spaces are
// removed and reading stops at a zero byte; duplicates are appended again and the whole list is
// rewritten each time.
TEST_F(RepliesTest, ImportsAppendTheFilesLinesAndRewriteTheWholeList) {
  Put(ReplyFile(), "old\r\n");
  Start();
  struct Case {
    const char* what;
    std::string content;
    std::vector<Text> added;
  };
  const Case cases[] = {
      {"plain lines", "new one\r\nnew two\r\n", {"newone", "newtwo"}},
      {"no CR LF at all is one line", "single line\nwith LF", {"singleline\nwithLF"}},
      {"blank lines dropped", "\r\n   \r\nkept\r\n\r\n", {"kept"}},
      {"a line with a tab", "tab\there\r\n", {"tab\there"}},
      {"full-width blanks removed", "全　角\r\n", {"全角"}},
      {"UTF-16 with its mark", std::string("\xFF\xFE" "a\0b\0\r\0\n\0\x2D\x4E", 12), {"ab", "中"}},
      {"UTF-8 from a Linux editor", "\xE5\x9B\x9E\xE5\xA4\x8D\r\n", {"回复"}},
      {"read up to a zero byte", std::string("p\r\nq\0r\r\n", 8), {"p", "q"}},
      {"lines already in the list are added again", "old\r\n", {"old"}},
  };
  std::vector<Text> expected = {"old"};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh name for each case, so that no import reads an earlier case's file.
    ImportThroughDialog(MemberFile("import" + std::to_string(n++) + ".txt", c.content));
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(Slurp(ReplyFile()), Canonical(expected));
  }
  // The dialog opens on Desktop under the temporary HOME, with a trailing separator.
  EXPECT_EQ(dialogView.initialFolder, FromSystemPath((home.Path() / "Desktop/").string()));
}

// 59 built-in replies plus two lines imported twice gives 63; importing the reply file itself
// reads those 63 lines and appends them, giving 126, the second half equal to the first.
TEST_F(RepliesTest, ImportingTwiceAppendsTwiceAndImportingTheReplyFileDoublesTheList) {
  Start();
  const Text file = MemberFile("mine.txt", "m1\r\nm2\r\n");
  ImportThroughDialog(file);
  ImportThroughDialog(file);
  ASSERT_EQ(Combo().ItemCount(), 63);
  EXPECT_EQ(Combo().ItemText(59), "m1");
  EXPECT_EQ(Combo().ItemText(61), "m1");

  ImportThroughDialog(ReplyFilePath());
  ASSERT_EQ(Combo().ItemCount(), 126);
  for (int i = 0; i < 63; ++i) EXPECT_EQ(Combo().ItemText(i), Combo().ItemText(i + 63));
  EXPECT_EQ(Slurp(ReplyFile()), Canonical(Items()));
}

// A missing file adds nothing, yet the list is written again, replacing the hand-edited content; a
// folder adds nothing either.
TEST_F(RepliesTest, AFileThatCannotBeReadAddsNothingButTheListIsStillWritten) {
  Start();
  Put(ReplyFile(), "hand edited\r\n");  // not what the list holds
  ImportThroughDialog(FromSystemPath((home.Path() / "missing.txt").string()));
  EXPECT_EQ(Combo().ItemCount(), 59);
  EXPECT_EQ(Slurp(ReplyFile()), Canonical(Items()));
  ImportThroughDialog(FromSystemPath(home.Path().string()));  // a folder
  EXPECT_EQ(Combo().ItemCount(), 59);
}

// With no prepared choice the dialog counts as cancelled: the list stays at 59 and the
// non-canonical file keeps its bytes.
TEST_F(RepliesTest, CancellingTheDialogLeavesListAndFileAlone) {
  Start();
  Put(ReplyFile(), "not canonical");
  dialogView.choices.clear();
  input::MouseDown(U(mw::超级链接框_积分22), input::Button::Left);
  EXPECT_EQ(dialogView.opened, 1);
  EXPECT_EQ(Combo().ItemCount(), 59);
  EXPECT_EQ(Slurp(ReplyFile()), "not canonical");
}

// a.txt adds a1 and a2 (its space removed): 59 + 2 = 61; then b, missing, a add 1 + 0 + 2 in drop
// order, giving 64.
TEST_F(RepliesTest, DroppedFilesAreImportedLikeChosenOnesEachInTurn) {
  Start();
  const Text a = MemberFile("a.txt", "a1\r\na 2\r\n");
  const Text b = MemberFile("b.txt", "b1");
  const Text missing = FromSystemPath((home.Path() / "gone.txt").string());

  input::DropFiles(U(mw::拖放对象1), {a});
  ASSERT_EQ(Combo().ItemCount(), 61);
  EXPECT_EQ(Combo().ItemText(60), "a2");
  EXPECT_EQ(Slurp(ReplyFile()), Canonical(Items()));

  // Several at once, a missing one among them: each existing one in order.
  input::DropFiles(U(mw::拖放对象1), {b, missing, a});
  ASSERT_EQ(Combo().ItemCount(), 64);
  EXPECT_EQ(Combo().ItemText(61), "b1");
  EXPECT_EQ(Combo().ItemText(62), "a1");
  EXPECT_EQ(Combo().ItemText(63), "a2");
  EXPECT_EQ(Slurp(ReplyFile()), Canonical(Items()));

  // A path handed over without a line break after it.
  OnFilesDropped(b);
  EXPECT_EQ(Combo().ItemCount(), 65);
}

// The file name is given in GBK and converted with GbkToUtf8 for the file system; the reply file
// in Documents carries a name converted the same way.
TEST_F(RepliesTest, PathsWithChineseNamesAreReached) {
  Start();
  const Text file = MemberFile(GbkToUtf8("回复 列表.txt"), "中文回复\r\n");
  input::DropFiles(U(mw::拖放对象1), {file});
  EXPECT_EQ(Combo().ItemText(Combo().ItemCount() - 1), "中文回复");
  EXPECT_TRUE(fs::exists(home.Documents() / GbkToUtf8("qorvix发表内容.txt")));
}

// A file that is only read in part (stopped at a zero byte, UTF-16 without its mark read up to its
// first zero byte, a character outside GBK shown as "?") keeps its exact bytes, even after an
// import adds to the list.
TEST_F(RepliesTest, AReplyFileReadOnlyInPartStaysByteForByte) {
  struct Case {
    const char* what;
    std::string stored;
    std::vector<Text> items;
  };
  const Case cases[] = {
      {"a zero byte", std::string("p\r\nq\0r\r\ns\r\n", 11), {"p", "q"}},
      {"UTF-16 saved without its mark", std::string("a\0b\0\r\0\n\0", 8), {"a"}},
      {"a character GBK lacks", "ok\r\n\xF0\x9F\x98\x80\r\n", {"ok", "?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(ReplyFile(), c.stored);
    Restart();
    EXPECT_EQ(Items(), c.items);
    EXPECT_EQ(Slurp(ReplyFile()), c.stored);
    // Imports still reach the list; the file is left alone all the same.
    input::DropFiles(U(mw::拖放对象1), {MemberFile("more.txt", "more\r\n")});
    EXPECT_EQ(Items().back(), "more");
    EXPECT_EQ(Slurp(ReplyFile()), c.stored);
  }
}

// 64 << 20 is 67,108,864 bytes, so the file is one byte over that; the list starts empty, an
// import shows only "more", and the file keeps its size and its first byte 'x'.
TEST_F(RepliesTest, AReplyFileThatCannotBeReadIsNeverOverwritten) {
  // Larger than any file the program reads: its replies never reach the list,
  // so writing the list back would destroy them.
  {
    std::ofstream(ReplyFile(), std::ios::binary) << "x";
  }
  // resize_file pads with zero bytes after the single 'x'.
  fs::resize_file(ReplyFile(), (std::uintmax_t{64} << 20) + 1);
  Start();
  EXPECT_EQ(Combo().ItemCount(), 0);
  ImportThroughDialog(MemberFile("more.txt", "more\r\n"));
  EXPECT_EQ(Items(), std::vector<Text>{"more"});
  EXPECT_EQ(fs::file_size(ReplyFile()), (std::uintmax_t{64} << 20) + 1);
  std::ifstream in(ReplyFile(), std::ios::binary);
  EXPECT_EQ(in.get(), 'x');
}

}  // namespace
}  // namespace korvane
