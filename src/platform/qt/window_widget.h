#pragma once
// The top-level widget of a loaded window. Its client area is the window's
// own unit; what the user does to the frame (close, minimise, restore, move)
// is handed to the view, which tells the runtime.

#include <QWidget>

#include <functional>

namespace korvane {

class WindowWidget : public QWidget {
 public:
  struct Hooks {
    std::function<void()> closeRequested;  // the close button or the window menu
    std::function<void()> minimised;
    std::function<void()> restored;
    std::function<void(int left, int top)> moved;  // the frame's new top-left corner
    std::function<void()> escape;
  };

  WindowWidget(Qt::WindowFlags flags, Hooks hooks);

  // The runtime destroyed the window: hide it now, free it later (this may be
  // one of its own event handlers).
  void Retire();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Hooks hooks_;
  bool retired_ = false;
};

}  // namespace korvane
