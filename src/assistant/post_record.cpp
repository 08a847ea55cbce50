#include "assistant/post_record.h"

#include "assistant/globals.h"
#include "assistant/settings.h"
#include "forms/main_window.h"
#include "platform/os/files.h"
#include "platform/runtime/runtime.h"

namespace korvane {

namespace mw = forms::main_window;

bool RecordHolds(const Text& record, const Text& id) {
  if (id.empty()) return !record.empty();
  for (const Text& line : SplitLines(record)) {
    if (TrimSpaces(line) == id) return true;
  }
  return false;
}

void CheckAlreadyPosted() {
  U(mw::标签_发表状态).SetCaption("状态:未发表");
  AlreadyPosted = false;
  if (RecordHolds(U(mw::编辑框_发表记录).Content(), RemoveAllSpaces(CurrentThreadId))) {
    U(mw::标签_发表状态).SetCaption("状态:已发表过");
    AlreadyPosted = true;
  }
}

void RefreshPostStatus() { CheckAlreadyPosted(); }

void RecordPostedThread(const Text& id) {
  Unit& record = U(mw::编辑框_发表记录);
  record.AppendContent("\r\n" + id);
  WriteWholeFile(PostRecordFilePath(), ToByteSet(TrimSpaces(record.Content())));
}

}  // namespace korvane
