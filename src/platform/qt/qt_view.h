#pragma once
// The Qt view of the runtime: a top-level widget per loaded window and a
// widget per unit, at the design geometry, mirroring the units' properties
// and turning the user's input into unit events through input.h.

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/input_target.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/view.h"

class QSystemTrayIcon;

namespace korvane {

class SoundOutput;
class WindowWidget;

// A BrowserEngine that draws itself implements this too: the view places the
// engine's widget in the unit's host widget, at the unit's geometry. The
// engine keeps owning the widget.
class BrowserWidgetSource {
 public:
  virtual ~BrowserWidgetSource() = default;
  virtual QWidget* BrowserWidget() = 0;
};

// The size the layout was drawn for includes a 3-pixel border on each side and
// a 24-pixel title bar. Windows are given the client area of that frame and
// the window manager adds its own decoration around it, so the designs show
// exactly what they were drawn to show whatever the desktop's frame.
inline constexpr int kDesignFrameWidth = 6;
inline constexpr int kDesignFrameHeight = 30;

class QtView : public View, public InputTarget {
 public:
  explicit QtView(Runtime& runtime);
  ~QtView() override;
  QtView(const QtView&) = delete;
  QtView& operator=(const QtView&) = delete;

  void WindowLoaded(Window& window) override;
  void WindowDestroyed(Window& window) override;
  void PropertyChanged(Unit& unit, Property property) override;
  void Activate(Window& window) override;
  void ShowMessageBox(const Text& caption, const Text& text) override;
  bool OpenFileDialog(Unit& dialog) override;
  void PopUpMenu(Window& window, Unit& menu, int x, int y) override;
  void MouseCursor(int& x, int& y) override;
  void SetTrayIcon(Window& window, const ByteSet* icon, const Text& tip) override;
  bool HasNotificationArea() const override;
  bool RegisterDropTarget(Unit& target, Unit& onto) override;
  Rect ScreenArea() const override;
  void PlaySound(const ByteSet& wave) override;
  // Where the sound output's plugin is looked for (PluginFolders() unless
  // said otherwise), when the first sound plays.
  void SetPluginFolders(std::vector<std::string> folders) { pluginFolders_ = std::move(folders); }

  // The top-level widget of a loaded window, the widget of a unit (null for
  // units without one), and a window's notification-area icon.
  QWidget* WindowWidgetOf(WindowId id) const;
  QWidget* UnitWidget(UnitRef ref) const;
  QSystemTrayIcon* TrayIconOf(WindowId id) const;

  // Applies what waits for the event loop: list rebuilds (a list filled cell
  // by cell is rebuilt once) and windows' visibility, state and on-top hint.
  void FlushPendingChanges() override;

  Unit* Resolve(const UnitKey& key) const override;
  bool Applying() const override { return applying_ > 0; }

 private:
  struct WindowView;
  class ApplyGuard;
  friend class ApplyGuard;

  WindowView* Find(WindowId id) const;
  WindowView* Find(const Unit& unit) const;
  void CreateUnitWidget(WindowView& wv, Unit& unit);
  void ApplyWindowProperty(WindowView& wv, Unit& self, Property property);
  void ApplyWindowGeometry(WindowView& wv, Unit& self);
  void ApplyFrame(WindowView& wv, Unit& self);
  void ScheduleFlush();

  Runtime& runtime_;
  std::unique_ptr<QObject> context_;  // receiver of the view's queued work; dies with it
  std::map<WindowId, std::unique_ptr<WindowView>> windows_;
  std::uint64_t nextSerial_ = 1;
  int applying_ = 0;
  bool flushScheduled_ = false;
  std::vector<std::string> pluginFolders_;
  std::unique_ptr<SoundOutput> sound_;
};

}  // namespace korvane
