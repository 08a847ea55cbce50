#pragma once
// One row of the notice window's list, and how every routine of the window
// puts its rows there.

#include <vector>

#include "platform/text/text.h"

namespace korvane {

// The list's columns after the row number: 内容, 链接 (hidden) and 数.
struct NoticeListRow {
  Text content;
  Text link;
  Text count;
  friend bool operator==(const NoticeListRow&, const NoticeListRow&) = default;
};

// Appends one row at the end of 超级列表框1, numbered by the list's row
// count after the append.
void AppendNoticeRow(const NoticeListRow& row);

// Clears 超级列表框1, also when there is no row to add, then appends `rows`.
void FillNoticeList(const std::vector<NoticeListRow>& rows);

}  // namespace korvane
