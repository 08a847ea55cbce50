/*
 * Writes rows into NoticeWindow's 超级列表框1, one cell per column.
 */
#include "notices/notice_row.h"

#include "forms/notice_window.h"
#include "platform/runtime/runtime.h"

namespace korvane {

namespace nw = forms::notice_window;

void AppendNoticeRow(const NoticeListRow& row) {
  Unit& list = U(nw::超级列表框1);
  const int index = list.InsertRow(-1, {});
  // Numbered after the insert, so the first row is 1 and a fetch that appends across pages keeps
  // counting.
  list.SetCellText(index, 0, ToText(list.RowCount()));
  list.SetCellText(index, 1, row.content);
  list.SetCellText(index, 2, row.link);
  list.SetCellText(index, 3, row.count);
}

void FillNoticeList(const std::vector<NoticeListRow>& rows) {
  U(nw::超级列表框1).ClearRows();
  for (const NoticeListRow& row : rows) AppendNoticeRow(row);
}

}  // namespace korvane
