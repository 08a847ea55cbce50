#pragma once
// What the runtime asks of whatever shows its windows: the Qt view on a
// desktop, or nothing (headless). A view mirrors runtime state and forwards
// user input (see input.h); it never decides anything itself.

#include "platform/runtime/types.h"
#include "platform/runtime/unit.h"

namespace korvane {

class Window;

class View {
 public:
  virtual ~View() = default;

  virtual void WindowLoaded(Window&) {}
  virtual void WindowDestroyed(Window&) {}
  virtual void PropertyChanged(Unit&, Property) {}

  // SetFocusTo: activate the window and give it the keyboard focus.
  virtual void Activate(Window&) {}

  // Modal message box (the fatal run-time error).
  virtual void ShowMessageBox(const Text& caption, const Text& text);

  // OpenCommonDialog: modal open-file dialog; true when the user confirmed a
  // file, whose path the view has written into the dialog's FileName.
  virtual bool OpenFileDialog(Unit& /*dialog*/) { return false; }

  // PopUpMenu: the level-1 items under `menu` at screen position x, y.
  virtual void PopUpMenu(Window&, Unit& /*menu*/, int /*x*/, int /*y*/) {}
  virtual void MouseCursor(int& x, int& y) { x = y = 0; }

  // SetTrayIcon: one notification-area icon per window; icon null removes it.
  virtual void SetTrayIcon(Window&, const ByteSet* /*icon*/, const Text& /*tip*/) {}
  // Whether the desktop has a notification area at all.
  virtual bool HasNotificationArea() const { return false; }

  // RegisterDropTarget: files dropped on `onto` raise `target`'s FilesDropped.
  virtual bool RegisterDropTarget(Unit& /*target*/, Unit& /*onto*/) { return false; }

  virtual Rect ScreenArea() const { return {0, 0, 1920, 1080}; }

  // PlaySound from memory; returns at once.
  virtual void PlaySound(const ByteSet& /*wave*/) {}
};

}  // namespace korvane
