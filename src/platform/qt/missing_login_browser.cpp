#include "platform/qt/missing_login_browser.h"

#include <QLabel>

#include <algorithm>

#include "platform/qt/qt_text.h"
#include "platform/runtime/unit.h"
#include "platform/runtime/window.h"

namespace korvane {

const Text& MissingLoginBrowser::Caption() {
  static const Text caption = "登录   【浏览器组件缺失】";
  return caption;
}

const Text& MissingLoginBrowser::Notice() {
  static const Text notice =
      "没有找到登录用的浏览器组件 korvane_login_browser.so，无法在这里登录。\r\n"
      "请重新安装本程序的浏览器组件后再打开登录窗口。\r\n"
      "按 Esc 关闭本窗口。";
  return notice;
}

MissingLoginBrowser::MissingLoginBrowser(Unit& unit) : unit_(unit) {
  unit_.OwnerWindow().Self().SetCaption(Caption());
}

MissingLoginBrowser::~MissingLoginBrowser() { delete widget_.data(); }

QWidget* MissingLoginBrowser::BrowserWidget() {
  if (widget_) return widget_.data();
  widget_ = new QWidget();
  // The unit may be larger than its window and placed at negative
  // coordinates (the login window shows a region of the page): the notice
  // goes where the window shows the unit.
  const Unit& window = unit_.OwnerWindow().Self();
  const int left = std::max(0, -unit_.Left());
  const int top = std::max(0, -unit_.Top());
  const int width = std::min(unit_.Width() - left, window.Width() - kDesignFrameWidth);
  const int height = std::min(unit_.Height() - top, window.Height() - kDesignFrameHeight);
  auto* label = new QLabel(ToDisplayLines(Notice()), widget_.data());
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setMargin(16);
  label->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  return widget_.data();
}

}  // namespace korvane
