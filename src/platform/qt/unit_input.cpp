/*
 * Turns the user's actions on a unit's widget into calls on the unit, resolving the unit by key at
 * each event and doing nothing once it is gone. HookUnitInput chooses by widget class which
 * signals to connect and which widgets get a UnitInputFilter. That filter reports mouse presses,
 * mapped to the unit widget and to list rows, and drops keys a digits-only unit refuses.
 * HookFileDrops puts a FileDropFilter on a widget and its children, passing dropped local files to
 * a drop target unit. The connected signal handlers, and the mouse half of the filter, do nothing
 * while view.Applying() is true.
 */
#include "platform/qt/unit_input.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "platform/qt/qt_text.h"
#include "platform/runtime/input.h"

namespace korvane {

namespace {

// The ListView row under a point of its viewport, -1 for the empty area.
int RowAt(QTreeWidget* tree, const QPoint& viewportPos) {
  QTreeWidgetItem* item = tree->itemAt(viewportPos);
  return item ? tree->indexOfTopLevelItem(item) : -1;
}

// Watches the mouse (and, for digits-only boxes, the keyboard) on one of a
// unit's widgets. It never consumes mouse events: the widget still works.
class UnitInputFilter : public QObject {
 public:
  UnitInputFilter(InputTarget& view, UnitKey key, QWidget* unitWidget, QObject* parent)
      : QObject(parent), view_(view), key_(key), unitWidget_(unitWidget) {}

 protected:
  // Mouse events always go on to the widget; only a key event can be consumed.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        OnMouse(watched, static_cast<QMouseEvent*>(event));
        return false;
      case QEvent::KeyPress:
        return FilterKey(static_cast<QKeyEvent*>(event));
      default:
        return false;
    }
  }

 private:
  void OnMouse(QObject* watched, QMouseEvent* event) {
    // A widget behind a modal window sees the mouse but takes no input.
    if (view_.Applying() || !unitWidget_->isEnabled()) return;
    const bool left = event->button() == Qt::LeftButton;
    if (!left && event->button() != Qt::RightButton) return;
    view_.FlushPendingChanges();
    Unit* unit = view_.Resolve(key_);
    if (!unit) return;
    auto* watchedWidget = qobject_cast<QWidget*>(watched);
    QPoint pos = event->position().toPoint();
    // The position is in the watched widget's coordinates, and mapTo adds that widget's offset.
    // For a list viewport at (2, 20) inside the tree, a press at (5, 5) reaches the unit as (7,
    // 25).
    if (watchedWidget && watchedWidget != unitWidget_) pos = watchedWidget->mapTo(unitWidget_, pos);
    const auto button = left ? input::Button::Left : input::Button::Right;
    const bool twice = event->type() == QEvent::MouseButtonDblClick;
    if (auto* tree = qobject_cast<QTreeWidget*>(unitWidget_); tree && watched == tree->viewport()) {
      // The row is looked up with the unmapped position, because itemAt takes viewport
      // coordinates.
      const int row = RowAt(tree, event->position().toPoint());
      if (twice) {
        input::DoubleClickOnRow(*unit, button, row, pos.x(), pos.y());
      } else {
        input::MouseDownOnRow(*unit, button, row, pos.x(), pos.y());
      }
      return;
    }
    // A double click outside a list reaches the unit only for the left button, and it is never
    // also reported as a MouseDown.
    if (twice) {
      if (left) input::DoubleClick(*unit, pos.x(), pos.y());
      return;
    }
    input::MouseDown(*unit, button, pos.x(), pos.y());
  }

  bool FilterKey(QKeyEvent* event) {
    Unit* unit = view_.Resolve(key_);
    // Units without kDigitsOnly have their keys left untouched.
    if (!unit || !(unit->Design().flags & kDigitsOnly)) return false;
    const QString text = event->text();
    // Control keys (Backspace, arrows, Ctrl+V) carry no printable text.
    if (text.isEmpty() || !text.at(0).isPrint() || (event->modifiers() & Qt::ControlModifier)) return false;
    for (QChar ch : text) {
      // One refused or non-ASCII character drops the whole event, so a key text of several
      // characters is taken all or nothing.
      if (ch.unicode() > 0x7F || !input::AcceptsTypedCharacter(*unit, static_cast<char>(ch.unicode()))) {
        return true;  // swallowed
      }
    }
    return false;
  }

  InputTarget& view_;
  UnitKey key_;
  QWidget* unitWidget_;
};

// Accepts a drag only while it carries at least one local file, and consumes the drag events it
// accepts.
class FileDropFilter : public QObject {
 public:
  FileDropFilter(InputTarget& view, UnitKey target, QObject* parent)
      : QObject(parent), view_(view), target_(target) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // Returning false lets the widget handle any other drag as usual.
        if (LocalFiles(drag->mimeData()).isEmpty()) return false;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = LocalFiles(drop->mimeData());
        if (files.isEmpty()) return false;
        drop->acceptProposedAction();
        std::vector<Text> paths;
        for (const QString& file : files) paths.push_back(FromQString(QDir::toNativeSeparators(file)));
        // If the target unit no longer resolves, the drop is still accepted but nothing is raised.
        if (Unit* target = view_.Resolve(target_)) input::DropFiles(*target, paths);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  static QStringList LocalFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls()) {
      // Non-file URLs are skipped, so a drag carrying only those is never accepted.
      if (url.isLocalFile()) files << url.toLocalFile();
    }
    return files;
  }

  InputTarget& view_;
  UnitKey target_;
};

void Watch(QObject* filter, QWidget* widget) {
  if (widget) widget->installEventFilter(filter);
}

}  // namespace

void HookUnitInput(InputTarget& view, const UnitKey& key, QWidget* widget) {
  // The filter is a child of the widget, so Qt deletes it with the widget. The same filter serves
  // every sub-widget watched below.
  auto* filter = new UnitInputFilter(view, key, widget, widget);
  // The handlers keep a raw pointer to the view, so the view has to outlive the widget.
  InputTarget* v = &view;

  if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
    Watch(filter, tree->viewport());
    // Passing the widget as the context ends each connection when the widget is destroyed.
    QObject::connect(tree->header(), &QHeaderView::sectionClicked, widget, [v, key](int column) {
      if (v->Applying()) return;
      if (Unit* u = v->Resolve(key)) input::ColumnHeaderClick(*u, column);
    });
    QObject::connect(tree, &QTreeWidget::currentItemChanged, widget,
                     [v, key, tree](QTreeWidgetItem* current, QTreeWidgetItem*) {
                       if (v->Applying()) return;
                       // When the list is cleared, current is null and the unit is given row -1.
                       const int row = current ? tree->indexOfTopLevelItem(current) : -1;
                       if (Unit* u = v->Resolve(key)) input::SelectRow(*u, row);
                     });
    return;
  }
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    Watch(filter, line);
    // textEdited is the user's typing only, never a program's setText.
    QObject::connect(line, &QLineEdit::textEdited, widget, [v, key](const QString& text) {
      if (v->Applying()) return;
      if (Unit* u = v->Resolve(key)) input::TypeText(*u, FromQString(text));
    });
    return;
  }
  if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
    Watch(filter, multi);
    Watch(filter, multi->viewport());
    // Unlike textEdited, textChanged also fires when the program sets the text, so only the
    // Applying() check keeps those changes from being reported as typing.
    QObject::connect(multi, &QPlainTextEdit::textChanged, widget, [v, key, multi] {
      if (v->Applying()) return;
      if (Unit* u = v->Resolve(key)) input::TypeText(*u, FromDisplayLines(multi->toPlainText()));
    });
    return;
  }
  if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    Watch(filter, check);
    QObject::connect(check, &QCheckBox::clicked, widget, [v, key, check] {
      if (v->Applying()) return;
      if (Unit* u = v->Resolve(key)) input::Click(*u);
      // The box shows what the runtime holds, also when it refused the click.
      if (Unit* u = v->Resolve(key); u && check->isChecked() != u->Checked()) {
        // Blocks the box's signals while it is put back to the runtime's state.
        const QSignalBlocker block(check);
        check->setChecked(u->Checked());
      }
    });
    return;
  }
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    Watch(filter, button);
    QObject::connect(button, &QPushButton::clicked, widget, [v, key] {
      if (v->Applying()) return;
      if (Unit* u = v->Resolve(key)) input::Click(*u);
    });
    return;
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    Watch(filter, combo);
    // Only an editable combo box has a line edit, so the typing hook is skipped for the others.
    if (QLineEdit* edit = combo->lineEdit()) {
      Watch(filter, edit);
      QObject::connect(edit, &QLineEdit::textEdited, widget, [v, key](const QString& text) {
        if (v->Applying()) return;
        if (Unit* u = v->Resolve(key)) input::TypeText(*u, FromQString(text));
      });
    }
    // activated fires on the user's choice, not on the program's setCurrentIndex.
    QObject::connect(combo, &QComboBox::activated, widget, [v, key](int index) {
      if (v->Applying()) return;
      if (Unit* u = v->Resolve(key)) input::SelectItem(*u, index);
    });
    return;
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    Watch(filter, tabs);
    Watch(filter, tabs->tabBar());
    QObject::connect(tabs, &QTabWidget::currentChanged, widget, [v, key, tabs](int tab) {
      if (v->Applying()) return;
      Unit* u = v->Resolve(key);
      if (!u) return;
      // currentChanged also fires on the program's own index changes, so a tab the unit already
      // holds is not sent again.
      if (tab != u->CurrentTab()) input::SelectTab(*u, tab);
      // If the unit kept a different tab, the widget is set back with its signals blocked. For
      // example, a click on tab 2 that the unit refuses returns the strip to tab 0 without calling
      // this handler again.
      if (Unit* after = v->Resolve(key); after && tabs->currentIndex() != after->CurrentTab()) {
        const QSignalBlocker block(tabs);
        tabs->setCurrentIndex(after->CurrentTab());
      }
    });
    return;
  }
  // Any other widget, such as a label or picture box, gets only the mouse and key filter.
  Watch(filter, widget);
}

void HookFileDrops(InputTarget& view, const UnitKey& target, QWidget* onto) {
  auto* filter = new FileDropFilter(view, target, onto);
  // onto is dereferenced, so it must not be null.
  onto->setAcceptDrops(true);
  onto->installEventFilter(filter);
  // Only widgets already inside onto at the time of the call are hooked.
  for (QWidget* child : onto->findChildren<QWidget*>()) {
    child->setAcceptDrops(true);
    child->installEventFilter(filter);
  }
}

}  // namespace korvane
