#pragma once
// Data built into the program: its icon, its three sounds and its texts.
// Each accessor builds its value once, on first use (thread-safe), and hands
// out the same object for the rest of the run.

#include "platform/text/text.h"

namespace korvane {

// ICO file with two 32-bit images, 32 x 32 and 16 x 16 (in that order): the
// notification-area icon and the icon of the program's windows.
const ByteSet& ProgramIcon();
// The same drawing at any size, as RGBA rows from the top: the icons the
// desktop's application menu shows.
ByteSet ProgramIconRgba(int size);

// RIFF WAVE files, plain PCM with the standard 44-byte header.
const ByteSet& NoticeSound();         // 2 channels, 11025 Hz, 16-bit, 30,000 data bytes
const ByteSet& PostSucceededSound();  // mono, 22050 Hz, 16-bit, 9,560 data bytes
const ByteSet& PostFailedSound();     // mono, 22050 Hz, 8-bit, 3,116 data bytes

// GBK texts.
// The 59 canned replies, CR LF between them and none after the last; written
// as they are to a missing reply file.
const Text& DefaultReplyList();
// Nine replies for question titles and eight for the chat forum, one per
// line (CR LF between them).
const Text& QuestionReplySet();
const Text& WaterReplySet();
// The 42 smiley codes, separated by "|".
const Text& SmileyCodes();

}  // namespace korvane
