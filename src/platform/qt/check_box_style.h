#pragma once
// The look of the designs' check boxes.

#include <QStyle>

namespace korvane {

// The style a check box unit is drawn in: the application's, with the
// caption 3 px after the box, where the designs' platform puts it. The
// toolkit's 6 px push a caption's last character under the unit the design
// places beside the check box ("发表声音提示" under "刷新间隔(分)").
// Made once, with the application; it lives as long as the application.
QStyle* CheckBoxStyle();

}  // namespace korvane
