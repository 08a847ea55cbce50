#pragma once
// NoticeWindow ("消息提醒"): the member's notices under six tabs.

#include "forms/ids.h"
#include "platform/runtime/design.h"

namespace korvane::forms::notice_window {

using enum UnitType;

inline constexpr UnitRef window{kNoticeWindow, kWindowUnit, Window};
inline constexpr UnitRef 高级选择夹1{kNoticeWindow, 1, PageControl};
inline constexpr UnitRef 超级列表框1{kNoticeWindow, 2, ListView};
inline constexpr UnitRef 超文本浏览框1{kNoticeWindow, 3, HtmlViewer};  // the NoticeViewer
inline constexpr UnitRef 超级链接框_积分15{kNoticeWindow, 4, HyperLinker};
inline constexpr UnitRef 超级链接框_积分16{kNoticeWindow, 5, HyperLinker};
inline constexpr UnitRef 超级链接框_积分17{kNoticeWindow, 6, HyperLinker};

const WindowDesign& Design();

}  // namespace korvane::forms::notice_window
