#pragma once
// The notice window's page parsers, from a page (its rendered text or its
// HTML) to rows. They touch no window, so they can be exercised on any page.

#include <vector>

#include "notices/notice_row.h"

namespace korvane {

// Where a notice line of a kind ("贴子", "点评", "提到", "提醒") ends and its
// link words begin; empty for any other kind.
Text NoticeSeparator(const Text& kind);

// The notice area of a notice page's text, one row per line that the kind's
// separator cuts in two or more pieces: the piece before the first separator.
std::vector<NoticeListRow> ParseNoticeLines(const Text& pageText, const Text& kind);

// The punished-member table of the darkroom page's text: one row per
// non-empty line, the whole line.
std::vector<NoticeListRow> ParseDarkroomLines(const Text& pageText);

// The private-message page's HTML: one row per conversation with a sender,
// "<sender>对您说:<message>", the conversation's link and its message count.
std::vector<NoticeListRow> ParsePrivateMessages(const Text& page);

}  // namespace korvane
