#pragma once
// The window-and-unit runtime: window designs, loaded windows and their units,
// routines bound to events, modal and non-modal loads, the fatal run-time
// error, and the exit callbacks. One instance is current for the process
// (CurrentRuntime); the program's routines reach units through it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/browser.h"
#include "platform/runtime/design.h"
#include "platform/runtime/message_loop.h"
#include "platform/runtime/native_window.h"
#include "platform/runtime/unit.h"
#include "platform/runtime/view.h"
#include "platform/runtime/window.h"

namespace korvane {

inline constexpr char kUnitNotLoadedError[] = "指定窗口或窗口组件不存在或尚未载入";

class Runtime {
 public:
  explicit Runtime(MessageLoop& loop);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  MessageLoop& Loop() { return loop_; }
  WindowTree& Windows() { return windows_; }

  // The view; a headless runtime has a view that shows nothing.
  void SetView(View* view);
  View& GetView() { return *view_; }

  void SetBrowserFactory(BrowserFactory factory) { browserFactory_ = std::move(factory); }
  const BrowserFactory& GetBrowserFactory() const { return browserFactory_; }

  // Designs and routines. A design must outlive the runtime.
  void RegisterDesign(const WindowDesign& design);
  void BindRoutine(std::string_view name, Handler handler);
  // Most routines ignore the event's arguments.
  void BindRoutine(std::string_view name, void (*routine)()) {
    BindRoutine(name, [routine](Event&) { routine(); });
  }
  const Handler* FindRoutine(std::string_view name) const;

  // LoadWindow: creates the window from its design and raises Created, then
  // PositionChanged and Resized. A window that is already loaded is only
  // restored and activated. A modal load disables the other windows and runs a
  // nested loop until the window is gone; timers tick on meanwhile.
  void LoadWindow(WindowId id, WindowId owner = 0, bool modal = false);
  bool IsLoaded(WindowId id) const;
  Window* FindWindow(WindowId id);

  // DestroyWindowOrUnit for a window: at once (Destroying runs now) or posted
  // (the close happens when the loop handles it).
  void DestroyWindow(WindowId id, bool atOnce = false);

  // A unit of a loaded window; the fatal run-time error otherwise.
  Unit& operator[](UnitRef ref);
  Unit& UnitOf(UnitRef ref) { return (*this)[ref]; }

  // SetFocusTo.
  void SetFocusTo(WindowId id);

  // RunMessageLoop: until the last window is gone or Quit; then the exit
  // callbacks run (in registration order).
  void RunMessageLoop();
  void RegisterExitCallback(std::function<void()> callback);
  void RunExitCallbacks();

  // The fatal run-time error: a message box captioned "错误" whose text begins
  // "运行时出错!", then the exit callbacks, then exit code -1.
  [[noreturn]] void Fatal(const Text& message);

  // Tests watch every raised event (before its routine runs).
  using EventObserver = std::function<void(Unit&, const Event&)>;
  void SetEventObserver(EventObserver observer) { observer_ = std::move(observer); }
  void Observe(Unit& unit, const Event& event) {
    if (observer_) observer_(unit, event);
  }

  // SetTrayIcon: one notification-area icon per window, the tip cut to 62
  // bytes; a null icon removes it.
  void SetTrayIcon(WindowId id, const ByteSet* icon, const Text& tip);
  bool HasTrayIcon(WindowId id) const { return trayIcons_.contains(id); }
  Text TrayTip(WindowId id) const;

  // For units: dispatch bookkeeping so that a window destroyed inside one of
  // its own handlers is freed only after the handler returned.
  void EnterDispatch() { ++dispatchDepth_; }
  void LeaveDispatch();

 private:
  friend class Unit;
  void CreateUnits(Window& window);
  void FinishDestroy(WindowId id);

  MessageLoop& loop_;
  View defaultView_;
  View* view_ = &defaultView_;
  WindowTree windows_;
  BrowserFactory browserFactory_;
  std::map<WindowId, const WindowDesign*> designs_;
  std::map<std::string, Handler, std::less<>> routines_;
  std::map<WindowId, std::unique_ptr<Window>> loaded_;
  std::vector<std::unique_ptr<Window>> graveyard_;
  std::vector<std::function<void()>> exitCallbacks_;
  bool exitCallbacksRan_ = false;
  int dispatchDepth_ = 0;
  EventObserver observer_;
  std::map<WindowId, Text> trayIcons_;
};

// The runtime of this process (the program's, or a test's).
Runtime& CurrentRuntime();
void SetCurrentRuntime(Runtime* runtime);

// The viewer commands keep the numbers of the old platform call.
enum HtmlViewerCommandCode : int {
  kReload = 4,  // loads the viewer's current page again
};
// Other commands do nothing here.
void HtmlViewerCommand(UnitRef viewer, int command);

// Shorthand for the program's routines: the unit of a loaded window.
inline Unit& U(UnitRef ref) { return CurrentRuntime()[ref]; }

}  // namespace korvane
