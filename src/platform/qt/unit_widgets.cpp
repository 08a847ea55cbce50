#include "platform/qt/unit_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/media/picture.h"
#include "platform/qt/check_box_style.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_view.h"

namespace korvane {

namespace {

constexpr int kDefaultFontPixels = 12;
const Text kSimSun = "SimSun";
// Room a tab strip needs, for telling whether a unit covers it.
constexpr int kTabStripHeight = 22;
constexpr int kTabStripWidth = 200;

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// Check boxes and buttons read "&" as a mnemonic marker; the program's
// captions mean the character itself.
QString LiteralMnemonics(const Text& caption) {
  QString text = ToDisplayLines(caption);
  text.replace(QChar('&'), QStringLiteral("&&"));
  return text;
}

void ApplyColours(Unit& unit, QWidget* widget) {
  const QColor text = ToQColor(unit.TextColour());
  const QColor back = ToQColor(unit.BackColour());
  QPalette palette = widget->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(role, text);
    palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
  }
  palette.setColor(QPalette::Window, back);
  palette.setColor(QPalette::Button, back);
  // A check box's indicator stays white, as on the system it was drawn for.
  if (unit.Type() != UnitType::CheckBox) palette.setColor(QPalette::Base, back);
  widget->setPalette(palette);
  widget->setAutoFillBackground(unit.Type() != UnitType::TransLabel);
  if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
    // The column header keeps the desktop's look.
    tree->header()->setPalette(QPalette());
  }
}

QLabel* MakeLabel(Unit& unit, QWidget* parent) {
  auto* label = new QLabel(parent);
  const UnitDesign& design = unit.Design();
  label->setTextFormat(Qt::PlainText);  // page text must never be read as markup
  label->setAlignment((design.flags & kCentred) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
  // A static text of two or more lines wraps at its width; a one-line one
  // keeps its blanks (the pager's frame "最新<   ...   >" is made of them).
  const int pixels = design.font.pixelSize > 0 ? design.font.pixelSize : kDefaultFontPixels;
  label->setWordWrap(design.rect.height >= 2 * pixels + 8);
  if (unit.Type() == UnitType::HyperLinker || (design.flags & kHandCursor)) {
    label->setCursor(Qt::PointingHandCursor);
  }
  return label;
}

QWidget* MakeEditBox(Unit& unit, QWidget* parent) {
  const UnitDesign& design = unit.Design();
  if (design.flags & kMultiLine) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(design.flags & kReadOnly);
    edit->setVerticalScrollBarPolicy((design.flags & kVerticalScroll) ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    if (design.flags & kNoBorder) edit->setFrameShape(QFrame::NoFrame);
    return edit;
  }
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(design.flags & kReadOnly);
  if (design.flags & kCentred) edit->setAlignment(Qt::AlignCenter);
  if (design.maxLength > 0) edit->setMaxLength(design.maxLength);
  if (design.flags & kNoBorder) edit->setFrame(false);
  edit->setTextMargins(0, 0, 0, 0);
  if (design.flags & kDigitsOnly) {
    // Typed characters are filtered one by one; an input method would bypass that.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  }
  return edit;
}

QTreeWidget* MakeListView(QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setRootIsDecorated(false);
  tree->setUniformRowHeights(true);
  tree->setItemsExpandable(false);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree->setAllColumnsShowFocus(true);
  tree->setSortingEnabled(false);  // the program sorts on header clicks itself
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setTextElideMode(Qt::ElideRight);
  tree->header()->setSectionsClickable(true);
  tree->header()->setSectionsMovable(false);
  tree->header()->setStretchLastSection(false);
  tree->header()->setMinimumSectionSize(0);
  return tree;
}

QTabWidget* MakePageControl(Unit& unit, QWidget* parent) {
  auto* tabs = new QTabWidget(parent);
  for (const Text& title : unit.Design().items) {
    auto* page = new QWidget(tabs);
    page->setAutoFillBackground(true);
    tabs->addTab(page, ToQString(title));
  }
  tabs->setTabPosition(TabsAlongBottom(unit.OwnerWindow().Design(), unit.Design()) ? QTabWidget::South
                                                                                   : QTabWidget::North);
  tabs->setCurrentIndex(unit.CurrentTab());
  return tabs;
}

QWidget* MakeWidget(Unit& unit, QWidget* parent) {
  switch (unit.Type()) {
    case UnitType::Label:
    case UnitType::TransLabel:
    case UnitType::HyperLinker:
      return MakeLabel(unit, parent);
    case UnitType::EditBox:
      return MakeEditBox(unit, parent);
    case UnitType::CheckBox: {
      auto* check = new QCheckBox(parent);
      check->setStyle(CheckBoxStyle());
      return check;
    }
    case UnitType::Button:
      return new QPushButton(parent);
    case UnitType::ComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(unit.Design().flags & kEditable);
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setMaxVisibleItems(20);
      return combo;
    }
    case UnitType::ListView:
      return MakeListView(parent);
    case UnitType::PageControl:
      return MakePageControl(unit, parent);
    case UnitType::PicBox:
      return new PictureBox(parent);
    case UnitType::HtmlViewer:
    case UnitType::WebBrowser: {
      auto* host = new BrowserHost(parent);
      if (auto* source = dynamic_cast<BrowserWidgetSource*>(unit.Browser())) {
        if (QWidget* engineWidget = source->BrowserWidget()) host->Adopt(engineWidget);
      }
      return host;
    }
    case UnitType::Window:
    case UnitType::Timer:
    case UnitType::DropTarget:
    case UnitType::CommonDlg:
    case UnitType::MenuItem:
      return nullptr;
  }
  return nullptr;
}

void ApplyGeometry(Unit& unit, QWidget* widget) {
  Rect r = unit.Geometry();
  if (unit.Type() == UnitType::ComboBox) {
    // A combo box's design height includes its dropped list; the box itself
    // is as high as its font needs.
    r.height = std::min(r.height, widget->sizeHint().height());
  }
  widget->setGeometry(r.left, r.top, std::max(r.width, 0), std::max(r.height, 0));
}

void ApplyCaption(Unit& unit, QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(ToDisplayLines(unit.Caption()));
  } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    check->setText(LiteralMnemonics(unit.Caption()));
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    button->setText(LiteralMnemonics(unit.Caption()));
  }
}

void ApplyContent(Unit& unit, QWidget* widget) {
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    const QString text = ToQString(unit.Content());
    // Rewriting the same text would move the user's caret.
    if (line->text() != text) line->setText(text);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
    const QString text = ToDisplayLines(unit.Content());
    const QString shown = multi->toPlainText();
    if (shown == text) return;
    if (!shown.isEmpty() && text.startsWith(shown)) {
      // An append: add the new part and follow it, as the edit box's own
      // append does.
      QTextCursor cursor = multi->textCursor();
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(text.mid(shown.size()));
      multi->setTextCursor(cursor);
      multi->ensureCursorVisible();
    } else {
      multi->setPlainText(text);
    }
  }
}

void ApplyComboItems(Unit& unit, QComboBox* combo) {
  // Items change one AddItem at a time (a reply file of a thousand lines is
  // a thousand changes): an append adds just the new item, since rebuilding
  // the whole list for each would take the UI thread quadratic time.
  const int count = unit.ItemCount();
  if (count > 0 && combo->count() == count - 1 &&
      (count == 1 || combo->itemText(count - 2) == ToQString(unit.ItemText(count - 2)))) {
    combo->addItem(ToQString(unit.ItemText(count - 1)));
    return;
  }
  QStringList items;
  items.reserve(unit.ItemCount());
  for (const Text& item : unit.Items()) items << ToQString(item);
  combo->clear();
  combo->addItems(items);
}

void ApplyComboSelection(Unit& unit, QComboBox* combo) {
  combo->setCurrentIndex(unit.CurrentItem());
  if (combo->isEditable()) {
    const QString text = ToQString(unit.EditText());
    if (combo->currentText() != text) combo->setEditText(text);
  }
}

}  // namespace

QFont UnitFont(const Font& font) {
  QStringList families;
  const bool simSun = font.name.empty() || font.name == kSimSun;
  if (simSun) {
    // SimSun sets Latin letters and blanks at exactly half a Chinese
    // character, and the designs count on it: a caption's runs of blanks make
    // the gaps that number boxes and links sit in. These faces keep those
    // metrics; a proportional one narrows every blank and moves every glyph
    // after it. They are named, not left to fontconfig, which answers a
    // missing SimSun with whatever serif face it has.
    families << QStringLiteral("SimSun") << QStringLiteral("AR PL UMing CN") << QStringLiteral("WenQuanYi Zen Hei Mono");
  } else {
    families << ToQString(font.name);
  }
  families << QStringLiteral("Microsoft YaHei") << QStringLiteral("WenQuanYi Micro Hei")
           << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("Droid Sans Fallback");
  QFont qfont;
  qfont.setFamilies(families);
  // Like SimSun, these faces carry drawn bitmaps for the small sizes, used
  // only without antialiasing; their thin outlines antialiased at 12 pixels
  // fade to pale strokes (white digits on the orange boxes barely show).
  if (simSun) qfont.setStyleStrategy(QFont::NoAntialias);
  qfont.setPixelSize(font.pixelSize > 0 ? font.pixelSize : kDefaultFontPixels);
  qfont.setBold(font.bold);
  return qfont;
}

void PictureBox::SetImage(QImage image) {
  image_ = std::move(image);
  update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

BrowserHost::BrowserHost(QWidget* parent) : QWidget(parent) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void BrowserHost::Adopt(QWidget* engineWidget) {
  engineWidget_ = engineWidget;
  engineWidget->setParent(this);
  layout()->addWidget(engineWidget);
  engineWidget->show();
}

QImage DecodeImage(const ByteSet& bytes) {
  if (bytes.empty()) return {};
  return ToQImage(DecodePicture(bytes));
}

QImage ToQImage(const Picture& picture) {
  if (picture.Empty()) return {};
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < picture.height; ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    const std::uint32_t* source = picture.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
    std::copy(source, source + picture.width, line);
  }
  return image;
}

bool TabsAlongBottom(const WindowDesign& window, const UnitDesign& pageControl) {
  const QRect strip(pageControl.rect.left, pageControl.rect.top,
                    std::min(pageControl.rect.width, kTabStripWidth), kTabStripHeight);
  bool after = false;
  for (const UnitDesign& unit : window.units) {
    if (&unit == &pageControl) {
      after = true;
      continue;
    }
    if (!after || unit.parent != pageControl.parent) continue;
    const QRect r(unit.rect.left, unit.rect.top, unit.rect.width, unit.rect.height);
    if (!r.isEmpty() && r.intersects(strip)) return true;
  }
  return false;
}

QWidget* CreateUnitWidget(Unit& unit, QWidget* parent) {
  QWidget* widget = MakeWidget(unit, parent);
  if (!widget) return nullptr;
  widget->setFont(UnitFont(unit.Design().font));
  if (unit.Type() == UnitType::HyperLinker) {
    QFont font = widget->font();
    font.setUnderline(true);
    widget->setFont(font);
  }
  if (auto* tree = qobject_cast<QTreeWidget*>(widget)) tree->header()->setFont(widget->font());
  if (!(unit.Design().flags & kTabStop) &&
      (unit.Type() == UnitType::Label || unit.Type() == UnitType::HyperLinker)) {
    widget->setFocusPolicy(Qt::NoFocus);
  }
  for (Property p : {Property::Caption, Property::Content, Property::Checked, Property::Items,
                     Property::CurrentTab, Property::BackColour, Property::Picture,
                     Property::Disabled, Property::Geometry, Property::Visible}) {
    ApplyUnitProperty(unit, widget, p);
  }
  if (unit.Type() == UnitType::ListView) ApplyList(unit, widget);
  return widget;
}

void ApplyUnitProperty(Unit& unit, QWidget* widget, Property property) {
  switch (property) {
    case Property::Geometry:
      ApplyGeometry(unit, widget);
      break;
    case Property::Visible:
      widget->setVisible(unit.Visible());
      break;
    case Property::Disabled:
      widget->setEnabled(!unit.Disabled());
      break;
    case Property::Caption:
      ApplyCaption(unit, widget);
      break;
    case Property::Content:
      ApplyContent(unit, widget);
      break;
    case Property::Checked:
      if (auto* check = qobject_cast<QCheckBox*>(widget)) check->setChecked(unit.Checked());
      break;
    case Property::Items:
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        ApplyComboItems(unit, combo);
        ApplyComboSelection(unit, combo);
      }
      break;
    case Property::CurrentItem:
    case Property::EditText:
      if (auto* combo = qobject_cast<QComboBox*>(widget)) ApplyComboSelection(unit, combo);
      break;
    case Property::CurrentTab:
      if (auto* tabs = qobject_cast<QTabWidget*>(widget)) tabs->setCurrentIndex(unit.CurrentTab());
      break;
    case Property::BackColour:
    case Property::TextColour:
      ApplyColours(unit, widget);
      break;
    case Property::Picture:
      if (auto* box = dynamic_cast<PictureBox*>(widget)) box->SetImage(DecodeImage(unit.Picture()));
      break;
    case Property::Columns:
    case Property::Rows:
    case Property::CurrentRow:
      ApplyList(unit, widget);
      break;
    case Property::WindowState:
    case Property::AlwaysOnTop:
    case Property::FileName:
    case Property::InitialFolder:
      break;
  }
}

void ApplyList(Unit& unit, QWidget* widget) {
  auto* tree = qobject_cast<QTreeWidget*>(widget);
  if (!tree) return;
  const auto& columns = unit.Columns();
  QStringList titles;
  for (const ColumnDesign& column : columns) titles << ToQString(column.title);
  tree->setColumnCount(static_cast<int>(columns.size()));
  tree->setHeaderLabels(titles);
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    const int width = columns[static_cast<std::size_t>(i)].width;
    // A zero-width column holds data (a row's link) and never shows.
    tree->setColumnHidden(i, width <= 0);
    if (width > 0) tree->setColumnWidth(i, width);
  }
  tree->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(unit.RowCount());
  for (const auto& row : unit.Rows()) {
    QStringList cells;
    for (const Text& cell : row) cells << ToQString(cell);
    items << new QTreeWidgetItem(cells);
  }
  tree->addTopLevelItems(items);
  ApplyListCurrentRow(unit, widget);
}

void ApplyListCurrentRow(Unit& unit, QWidget* widget) {
  auto* tree = qobject_cast<QTreeWidget*>(widget);
  if (!tree) return;
  QTreeWidgetItem* item = tree->topLevelItem(unit.CurrentRow());
  if (!item) {
    tree->clearSelection();
    tree->setCurrentItem(nullptr);
    return;
  }
  tree->setCurrentItem(item);
  item->setSelected(true);
}

}  // namespace korvane
