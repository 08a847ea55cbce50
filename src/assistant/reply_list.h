#pragma once
// The canned replies: the items of the reply combo 组合框_发表回复, kept in the
// reply file of the documents folder. Imports only ever append; each one
// rewrites the reply file with the whole list (one reply per line, CR LF after
// every line, blanks removed).

#include "platform/text/text.h"

namespace korvane {

class Runtime;

// Start-up: clears the combo, writes the built-in replies into a missing reply
// file, then imports the reply file.
void LoadReplyList();

// Appends the file's non-empty lines, blanks removed, to the combo and
// rewrites the reply file with the whole list.
void ImportReplyFile(const Text& path);

// FilesDropped of 拖放对象1: every dropped path (each followed by CR LF) is
// imported in turn.
void OnFilesDropped(const Text& droppedPaths);

// LeftButtonDown of the "导入" link: the open-file dialog, starting on the
// desktop; cancelling it changes nothing.
void ImportRepliesFromDialog();

}  // namespace korvane
