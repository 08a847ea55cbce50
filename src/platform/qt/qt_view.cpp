#include "platform/qt/qt_view.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QWindow>

#include <set>

#include "platform/media/icon.h"
#include "platform/qt/file_filter.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/plugin_loader.h"
#include "platform/qt/sound_output.h"
#include "platform/qt/unit_input.h"
#include "platform/qt/unit_stacking.h"
#include "platform/qt/unit_widgets.h"
#include "platform/qt/window_widget.h"
#include "platform/runtime/input.h"

namespace korvane {

struct QtView::WindowView {
  WindowId id = 0;
  std::uint64_t serial = 0;
  QPointer<WindowWidget> top;
  std::map<UnitId, QWidget*> widgets;  // owned by `top`
  std::set<UnitId> listsToRebuild;
  std::unique_ptr<QSystemTrayIcon> tray;
  // Visibility, minimised state and the on-top hint wait for the loop: the
  // window then shows as the handler that changed them left it, and the
  // window system never sees (or echoes back) a passing state.
  bool frameDirty = true;
};

class QtView::ApplyGuard {
 public:
  explicit ApplyGuard(QtView& view) : view_(view) { ++view_.applying_; }
  ~ApplyGuard() { --view_.applying_; }
  ApplyGuard(const ApplyGuard&) = delete;
  ApplyGuard& operator=(const ApplyGuard&) = delete;

 private:
  QtView& view_;
};

namespace {

QIcon IconFromIco(const ByteSet& bytes) {
  QIcon icon;
  for (const Picture& picture : DecodeIcon(bytes)) {
    const QImage image = ToQImage(picture);
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  if (icon.isNull()) {
    // An icon that cannot be read must not leave a hidden window without a
    // way back: a plain orange square stands in for it.
    QPixmap square(16, 16);
    square.fill(QColor(255, 128, 0));
    icon.addPixmap(square);
  }
  return icon;
}

Qt::WindowFlags FlagsFor(const WindowDesign& design, bool skipTaskbar) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (design.flags & kControlBox) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (design.flags & kMinimiseButton) flags |= Qt::WindowMinimizeButtonHint;
  if (design.flags & kMaximiseButton) flags |= Qt::WindowMaximizeButtonHint;
  if (design.flags & kAlwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (skipTaskbar) flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
  return flags;
}

}  // namespace

QtView::QtView(Runtime& runtime)
    : runtime_(runtime), context_(std::make_unique<QObject>()), pluginFolders_(PluginFolders()) {
  // Windows come and go (modal ones, the main one hidden in the tray); the
  // runtime alone decides when the program ends.
  QApplication::setQuitOnLastWindowClosed(false);
}

QtView::~QtView() {
  for (auto& [id, wv] : windows_) {
    wv->tray.reset();
    delete wv->top.data();
  }
}

QtView::WindowView* QtView::Find(WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second.get();
}

QtView::WindowView* QtView::Find(const Unit& unit) const { return Find(unit.OwnerWindow().Id()); }

Unit* QtView::Resolve(const UnitKey& key) const {
  WindowView* wv = Find(key.window);
  if (!wv || wv->serial != key.serial) return nullptr;
  Window* window = runtime_.FindWindow(key.window);
  return window ? window->FindUnit(key.unit) : nullptr;
}

QWidget* QtView::WindowWidgetOf(WindowId id) const {
  WindowView* wv = Find(id);
  return wv ? wv->top.data() : nullptr;
}

QWidget* QtView::UnitWidget(UnitRef ref) const {
  WindowView* wv = Find(ref.window);
  if (!wv) return nullptr;
  if (ref.unit == kWindowUnit) return wv->top.data();
  auto it = wv->widgets.find(ref.unit);
  return it == wv->widgets.end() ? nullptr : it->second;
}

QSystemTrayIcon* QtView::TrayIconOf(WindowId id) const {
  WindowView* wv = Find(id);
  return wv ? wv->tray.get() : nullptr;
}

void QtView::WindowLoaded(Window& window) {
  auto wv = std::make_unique<WindowView>();
  wv->id = window.Id();
  wv->serial = nextSerial_++;
  const UnitKey selfKey{window.Id(), wv->serial, kWindowUnit};
  const bool skipTaskbar = !(window.Design().flags & kShowInTaskbar) && HasNotificationArea();

  WindowWidget::Hooks hooks;
  hooks.closeRequested = [this, selfKey] {
    Unit* self = Resolve(selfKey);
    if (self && (self->OwnerWindow().Design().flags & kControlBox)) input::Close(self->OwnerWindow());
  };
  hooks.minimised = [this, selfKey] {
    Unit* self = Resolve(selfKey);
    if (!Applying() && self && self->WindowState() != kMinimised) input::Minimise(self->OwnerWindow());
  };
  hooks.restored = [this, selfKey] {
    Unit* self = Resolve(selfKey);
    if (!Applying() && self) input::Restore(self->OwnerWindow());
  };
  hooks.moved = [this, selfKey](int left, int top) {
    Unit* self = Resolve(selfKey);
    if (Applying() || !self || (self->Left() == left && self->Top() == top)) return;
    if (!self->OwnerWindow().Self().Visible()) return;
    input::Move(self->OwnerWindow(), left, top);
  };

  hooks.escape = [this, selfKey] {
    if (Unit* self = Resolve(selfKey)) input::PressEscape(self->OwnerWindow());
  };
  const auto escape = hooks.escape;
  auto* top = new WindowWidget(FlagsFor(window.Design(), skipTaskbar), std::move(hooks));
  wv->top = top;
  top->setFont(UnitFont(Font{}));
  if (window.Design().flags & kEscCloses) {
    // Esc closes the window whichever unit has the focus.
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), top);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, top, escape);
  }

  WindowView& view = *wv;
  windows_[window.Id()] = std::move(wv);
  {
    ApplyGuard guard(*this);
    Unit& self = window.Self();
    for (Property p : {Property::Caption, Property::BackColour, Property::Disabled, Property::Geometry}) {
      ApplyWindowProperty(view, self, p);
    }
    for (const auto& unit : window.Units()) CreateUnitWidget(view, *unit);
    StackUnitWidgets(window, view.widgets);
  }

  // Shown once the loading code (Created and the handlers after it) has had
  // its say about size and visibility, so that the window does not flash at
  // its design size first.
  ScheduleFlush();
}

void QtView::CreateUnitWidget(WindowView& wv, Unit& unit) {
  QWidget* parent = wv.top.data();
  if (unit.Design().parent != kWindowUnit) {
    auto it = wv.widgets.find(unit.Design().parent);
    if (it != wv.widgets.end()) parent = it->second;
  }
  QWidget* widget = korvane::CreateUnitWidget(unit, parent);
  if (!widget) return;
  wv.widgets[unit.Ref().unit] = widget;
  HookUnitInput(*this, UnitKey{wv.id, wv.serial, unit.Ref().unit}, widget);
}

void QtView::WindowDestroyed(Window& window) {
  auto it = windows_.find(window.Id());
  if (it == windows_.end()) return;
  std::unique_ptr<WindowView> wv = std::move(it->second);
  windows_.erase(it);
  wv->tray.reset();
  if (WindowWidget* top = wv->top.data()) top->Retire();
}

void QtView::PropertyChanged(Unit& unit, Property property) {
  WindowView* wv = Find(unit);
  if (!wv || !wv->top) return;
  ApplyGuard guard(*this);
  if (unit.Type() == UnitType::Window) {
    if (property == Property::Visible || property == Property::WindowState || property == Property::AlwaysOnTop) {
      wv->frameDirty = true;
      ScheduleFlush();
      return;
    }
    ApplyWindowProperty(*wv, unit, property);
    return;
  }
  auto it = wv->widgets.find(unit.Ref().unit);
  if (it == wv->widgets.end()) return;
  if (unit.Type() == UnitType::ListView &&
      (property == Property::Rows || property == Property::Columns || property == Property::CurrentRow)) {
    if (property == Property::CurrentRow && !wv->listsToRebuild.contains(unit.Ref().unit)) {
      ApplyListCurrentRow(unit, it->second);
    } else {
      wv->listsToRebuild.insert(unit.Ref().unit);
      ScheduleFlush();
    }
    return;
  }
  korvane::ApplyUnitProperty(unit, it->second, property);
}

void QtView::ScheduleFlush() {
  // A list filled cell by cell is rebuilt once, when the loop next runs.
  if (flushScheduled_) return;
  flushScheduled_ = true;
  QMetaObject::invokeMethod(context_.get(), [this] { FlushPendingChanges(); }, Qt::QueuedConnection);
}

void QtView::FlushPendingChanges() {
  flushScheduled_ = false;
  ApplyGuard guard(*this);
  for (auto& [id, wv] : windows_) {
    Window* window = runtime_.FindWindow(id);
    std::set<UnitId> lists;
    lists.swap(wv->listsToRebuild);
    if (!window) continue;
    if (wv->frameDirty) ApplyFrame(*wv, window->Self());
    for (UnitId unitId : lists) {
      Unit* unit = window->FindUnit(unitId);
      auto it = wv->widgets.find(unitId);
      if (unit && it != wv->widgets.end()) ApplyList(*unit, it->second);
    }
  }
}

void QtView::ApplyWindowProperty(WindowView& wv, Unit& self, Property property) {
  WindowWidget* top = wv.top.data();
  switch (property) {
    case Property::Geometry:
      ApplyWindowGeometry(wv, self);
      break;
    case Property::Disabled:
      // Behind a modal window: no input at all.
      top->setEnabled(!self.Disabled());
      break;
    case Property::Caption:
      top->setWindowTitle(ToQString(self.Caption()));
      break;
    case Property::BackColour: {
      QPalette palette = top->palette();
      palette.setColor(QPalette::Window, QColor(self.BackColour().r, self.BackColour().g, self.BackColour().b));
      top->setPalette(palette);
      top->setAutoFillBackground(true);
      break;
    }
    default:
      break;
  }
}

void QtView::ApplyWindowGeometry(WindowView& wv, Unit& self) {
  WindowWidget* top = wv.top.data();
  const Rect r = self.Geometry();
  const int width = std::max(r.width - kDesignFrameWidth, 1);
  const int height = std::max(r.height - kDesignFrameHeight, 1);
  if (self.OwnerWindow().Design().flags & kFixedFrame) {
    top->setFixedSize(width, height);
  } else {
    top->resize(width, height);
  }
  // move() places a top-level widget's frame: the runtime's Left and Top.
  if (top->pos() != QPoint(r.left, r.top)) top->move(r.left, r.top);
}

void QtView::ApplyFrame(WindowView& wv, Unit& self) {
  wv.frameDirty = false;
  WindowWidget* top = wv.top.data();

  Qt::WindowFlags flags = top->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, self.AlwaysOnTop());
  if (flags != top->windowFlags()) {
    if (QWindow* native = top->windowHandle(); native && top->isVisible()) {
      // Changed on the live window: QWidget::setWindowFlags would re-create
      // (and hide) it.
      native->setFlags(flags);
      top->overrideWindowFlags(flags);
    } else {
      top->setWindowFlags(flags);
    }
  }

  const Qt::WindowStates current = top->windowState();
  Qt::WindowStates wanted = current & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (self.WindowState() == kMinimised) wanted |= Qt::WindowMinimized;
  if (self.WindowState() == kMaximised) wanted |= Qt::WindowMaximized;

  if (!self.Visible()) {
    // Hiding a minimised window sends it to the notification area. Where the
    // desktop has none, it stays minimised in the taskbar instead: hidden, it
    // could never be brought back.
    if (self.WindowState() == kMinimised && !HasNotificationArea() && top->isVisible()) {
      if (wanted != current) top->setWindowState(wanted);
      return;
    }
    top->hide();
    if (wanted != current) top->setWindowState(wanted);
    return;
  }
  if (wanted != current) top->setWindowState(wanted);
  if (!top->isVisible()) top->show();
  if (self.AlwaysOnTop()) top->raise();
}

void QtView::Activate(Window& window) {
  WindowView* wv = Find(window.Id());
  if (!wv || !wv->top || !window.Self().Visible()) return;
  if (wv->frameDirty) {
    ApplyGuard guard(*this);
    ApplyFrame(*wv, window.Self());
  }
  wv->top->raise();
  wv->top->activateWindow();
}

void QtView::ShowMessageBox(const Text& caption, const Text& text) {
  QMessageBox::critical(QApplication::activeWindow(), ToQString(caption), ToDisplayLines(text));
}

bool QtView::OpenFileDialog(Unit& dialog) {
  QFileDialog chooser(WindowWidgetOf(dialog.OwnerWindow().Id()), QString(),
                      ToQString(dialog.InitialFolder()), QtFileFilter(dialog.Design().filter));
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setOption(QFileDialog::DontUseNativeDialog, true);
  chooser.setWindowModality(Qt::ApplicationModal);
  if (chooser.exec() != QDialog::Accepted) return false;
  const QStringList files = chooser.selectedFiles();
  if (files.isEmpty()) return false;
  if (Window* window = runtime_.FindWindow(dialog.Ref().window); window && window->FindUnit(dialog.Ref().unit)) {
    dialog.SetFileName(FromQString(QDir::toNativeSeparators(files.first())));
    return true;
  }
  return false;
}

void QtView::PopUpMenu(Window& window, Unit& menu, int x, int y) {
  WindowView* wv = Find(window.Id());
  if (!wv) return;
  QMenu popup(wv->top.data());
  popup.setFont(UnitFont(Font{}));
  bool under = false;
  for (const auto& unit : window.Units()) {
    if (unit.get() == &menu) {
      under = true;
      continue;
    }
    if (!under) continue;
    if (unit->Type() != UnitType::MenuItem || unit->Design().menuLevel < 1) break;
    if (unit->Design().menuLevel != 1 || !unit->Visible()) continue;
    QAction* action = popup.addAction(ToQString(unit->Caption()));
    action->setEnabled(!unit->Disabled());
    action->setData(unit->Ref().unit);
  }
  if (popup.actions().isEmpty()) return;
  const UnitKey windowKey{wv->id, wv->serial, kWindowUnit};
  QAction* chosen = popup.exec(QPoint(x, y));
  if (!chosen) return;
  // The window may have gone while the menu was open.
  if (Unit* item = Resolve(UnitKey{windowKey.window, windowKey.serial, chosen->data().toInt()})) {
    input::ChooseMenuItem(*item);
  }
}

void QtView::MouseCursor(int& x, int& y) {
  const QPoint pos = QCursor::pos();
  x = pos.x();
  y = pos.y();
}

void QtView::SetTrayIcon(Window& window, const ByteSet* icon, const Text& tip) {
  WindowView* wv = Find(window.Id());
  if (!wv) return;
  if (!icon) {
    wv->tray.reset();
    return;
  }
  if (!wv->tray) {
    wv->tray = std::make_unique<QSystemTrayIcon>();
    const UnitKey selfKey{wv->id, wv->serial, kWindowUnit};
    QObject::connect(wv->tray.get(), &QSystemTrayIcon::activated, wv->tray.get(),
                     [this, selfKey](QSystemTrayIcon::ActivationReason reason) {
                       int code = 0;
                       switch (reason) {
                         case QSystemTrayIcon::Trigger:
                           code = kTrayLeftClick;
                           break;
                         case QSystemTrayIcon::DoubleClick:
                           code = kTrayDoubleClick;
                           break;
                         case QSystemTrayIcon::Context:
                           code = kTrayRightClick;
                           break;
                         default:
                           return;
                       }
                       if (Unit* self = Resolve(selfKey)) input::TrayIcon(self->OwnerWindow(), code);
                     });
  }
  wv->tray->setIcon(IconFromIco(*icon));
  wv->tray->setToolTip(ToQString(tip));
  if (QSystemTrayIcon::isSystemTrayAvailable()) wv->tray->show();
}

bool QtView::HasNotificationArea() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool QtView::RegisterDropTarget(Unit& target, Unit& onto) {
  WindowView* wv = Find(onto);
  if (!wv || Find(target) != wv) return false;
  auto it = wv->widgets.find(onto.Ref().unit);
  if (it == wv->widgets.end()) return false;
  HookFileDrops(*this, UnitKey{wv->id, wv->serial, target.Ref().unit}, it->second);
  return true;
}

Rect QtView::ScreenArea() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return View::ScreenArea();
  const QRect r = screen->geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

void QtView::PlaySound(const ByteSet& wave) {
  if (!sound_) sound_ = std::make_unique<SoundOutput>(pluginFolders_);
  sound_->Play(wave);
}

}  // namespace korvane
