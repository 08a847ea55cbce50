#include "assistant/reply_list.h"

#include "assistant/settings.h"
#include "forms/main_window.h"
#include "platform/os/files.h"
#include "platform/os/shell.h"
#include "platform/os/text_file.h"
#include "platform/runtime/runtime.h"
#include "resources/resources.h"

namespace korvane {

namespace mw = forms::main_window;

namespace {

// Set when the reply file could not be read whole at start (a zero byte, no
// permission, too large, characters without a GBK form): the list lacks part
// of it then, and rewriting the file with the list would destroy that part.
// The file is left alone for the rest of the run; the next start tries again.
bool replyFileUnread = false;

void AppendReplies(const Text& text) {
  Unit& combo = U(mw::组合框_发表回复);
  for (const Text& line : SplitText(text, "\r\n")) {
    Text item = RemoveAllSpaces(line);
    if (!item.empty()) combo.AddItem(item);
  }
}

void RewriteReplyFile() {
  if (replyFileUnread) return;
  Text out;
  for (const Text& item : U(mw::组合框_发表回复).Items()) {
    out += item;
    out += "\r\n";
  }
  // A failed write leaves the old file whole; the next import tries again.
  WriteWholeFile(ReplyFilePath(), out);
}

}  // namespace

void ImportReplyFile(const Text& path) {
  AppendReplies(ReadTextFile(path).text);
  RewriteReplyFile();
}

void LoadReplyList() {
  U(mw::组合框_发表回复).ClearItems();
  const Text file = ReplyFilePath();
  if (!FileExists(file) && !WriteWholeFile(file, DefaultReplyList())) {
    // No room for the built-in replies (a full disk): the list shows them all
    // the same, and the file is written only with them, never empty, when a
    // write succeeds; else the next start tries again.
    replyFileUnread = false;
    AppendReplies(DefaultReplyList());
    RewriteReplyFile();
    return;
  }
  const TextFileContent content = ReadTextFile(file);
  replyFileUnread = !content.whole;
  AppendReplies(content.text);
  RewriteReplyFile();
}

void OnFilesDropped(const Text& droppedPaths) {
  const std::vector<Text> paths = SplitText(droppedPaths, "\r\n");
  if (paths.empty()) {
    ImportReplyFile(droppedPaths);
    return;
  }
  for (const Text& path : paths) {
    if (!path.empty()) ImportReplyFile(path);
  }
}

void ImportRepliesFromDialog() {
  U(mw::通用对话框1).SetInitialFolder(SpecialFolderPath(kDesktopFolder));
  // The dialog is modal: timers and other handlers run while it is open, so
  // the units are looked up again afterwards.
  if (!CurrentRuntime().GetView().OpenFileDialog(U(mw::通用对话框1))) return;
  ImportReplyFile(U(mw::通用对话框1).FileName());
}

}  // namespace korvane
