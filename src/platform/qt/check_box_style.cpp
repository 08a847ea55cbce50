/*
 * On the first call, makes one proxy style that sets only the check box caption spacing, to 3 px,
 * and leaves every other metric to the application's style. Its parent is qApp, so it is deleted
 * with the application.
 */
#include "platform/qt/check_box_style.h"

#include <QApplication>
#include <QProxyStyle>

namespace korvane {

namespace {

constexpr int kCaptionGap = 3;

class DesignCheckBoxStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_CheckBoxLabelSpacing) return kCaptionGap;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

QStyle* CheckBoxStyle() {
  static QStyle* style = [] {
    auto* made = new DesignCheckBoxStyle;
    made->setParent(qApp);
    return made;
  }();
  return style;
}

}  // namespace korvane
