#pragma once
// One Qt widget per unit type, and how each unit property shows on it.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/media/picture.h"
#include "platform/runtime/unit.h"

namespace korvane {

class BrowserWidgetSource;

// The font a unit is drawn with: its design font, or the platform's default
// unit font (12-pixel SimSun). Where SimSun is missing a face with its
// metrics stands in (AR PL UMing CN); other Chinese faces fall back to an
// installed CJK face.
QFont UnitFont(const Font& font);

// A PicBox: its picture at the top-left corner on its back colour; as the
// panel `图片框1` it is also the parent of the units placed on it.
class PictureBox : public QWidget {
 public:
  explicit PictureBox(QWidget* parent) : QWidget(parent) {}
  void SetImage(QImage image);
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

// An HtmlViewer or WebBrowser: a host at the unit's geometry for the widget
// of a BrowserEngine that draws itself, else an empty white area.
class BrowserHost : public QWidget {
 public:
  explicit BrowserHost(QWidget* parent);
  void Adopt(QWidget* engineWidget);

 private:
  QPointer<QWidget> engineWidget_;
};

// A decoded picture, empty when the bytes are no picture.
QImage DecodeImage(const ByteSet& bytes);
QImage ToQImage(const Picture& picture);

// Where a PageControl's tab strip goes. The designs do not say; the form data
// put it where the units laid over the control leave room for it: a list
// that covers the top edge means the tabs run along the bottom.
bool TabsAlongBottom(const WindowDesign& window, const UnitDesign& pageControl);

// The widget of a unit; null for units without one (Timer, DropTarget,
// CommonDlg, MenuItem).
QWidget* CreateUnitWidget(Unit& unit, QWidget* parent);

// Shows one property of the unit on its widget. Rows, Columns and
// CurrentRow of a ListView are shown by ApplyList.
void ApplyUnitProperty(Unit& unit, QWidget* widget, Property property);
void ApplyList(Unit& unit, QWidget* widget);
void ApplyListCurrentRow(Unit& unit, QWidget* widget);

}  // namespace korvane
