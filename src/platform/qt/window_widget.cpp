#include "platform/qt/window_widget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindowStateChangeEvent>

namespace korvane {

WindowWidget::WindowWidget(Qt::WindowFlags flags, Hooks hooks) : QWidget(nullptr, flags), hooks_(std::move(hooks)) {
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void WindowWidget::Retire() {
  retired_ = true;
  hide();
  deleteLater();
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  // Only the runtime destroys windows; a close request becomes its input.
  event->ignore();
  if (!retired_ && hooks_.closeRequested) hooks_.closeRequested();
}

void WindowWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (retired_ || event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  const bool wasMinimised = change->oldState() & Qt::WindowMinimized;
  const bool isMinimised = windowState() & Qt::WindowMinimized;
  if (isMinimised && !wasMinimised && hooks_.minimised) hooks_.minimised();
  if (!isMinimised && wasMinimised && hooks_.restored) hooks_.restored();
}

void WindowWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (retired_ || !hooks_.moved) return;
  // pos() of a top-level widget is its frame's position: the runtime's Left/Top.
  hooks_.moved(pos().x(), pos().y());
}

}  // namespace korvane

namespace korvane {

void WindowWidget::keyPressEvent(QKeyEvent* event) {
  // Esc that no unit took (the window's shortcut takes it while the window is
  // active; this is the path when it is not).
  if (!retired_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && hooks_.escape) {
    hooks_.escape();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace korvane
