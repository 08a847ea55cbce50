/*
 * Owns the loaded windows, each built from a registered design. LoadWindow creates the window and
 * its units with their native handles, starts timers and viewer loads, and raises Created,
 * PositionChanged and Resized; a modal load then runs a nested loop until the window is gone.
 * DestroyWindow raises Destroying, and FinishDestroy tears the window down into graveyard_. The
 * graveyard is freed only when no Unit::Raise dispatch is running, which dispatchDepth_ tracks.
 * When the last window goes, the loop quits and the exit callbacks run once.
 */
#include "platform/runtime/runtime.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace korvane {

namespace {

Runtime* g_current = nullptr;

bool HasNativeWindow(UnitType type) {
  switch (type) {
    case UnitType::Timer:
    case UnitType::DropTarget:
    case UnitType::CommonDlg:
    case UnitType::MenuItem:
      return false;
    default:
      return true;
  }
}

}  // namespace

// This aborts instead of calling Fatal, because Fatal needs a runtime's view.
Runtime& CurrentRuntime() {
  if (!g_current) {
    std::fprintf(stderr, "korvane: no runtime is current\n");
    std::abort();
  }
  return *g_current;
}

void SetCurrentRuntime(Runtime* runtime) { g_current = runtime; }

// A viewer that is not loaded ends in the fatal error through operator[]; a viewer with no
// browser, or any other command, does nothing.
void HtmlViewerCommand(UnitRef viewer, int command) {
  Unit& unit = CurrentRuntime()[viewer];
  if (command == kReload && unit.Browser()) unit.Browser()->Reload();
}

Runtime::Runtime(MessageLoop& loop) : loop_(loop) {}

Runtime::~Runtime() {
  // Windows go before the loop they use for their timers and engines.
  loaded_.clear();
  graveyard_.clear();
  // The pointer is cleared only when this runtime is still the current one, so a runtime that has
  // already replaced it stays current.
  if (g_current == this) g_current = nullptr;
}

// A null view restores the default one, so view_ is never null.
void Runtime::SetView(View* view) { view_ = view ? view : &defaultView_; }

void Runtime::RegisterDesign(const WindowDesign& design) { designs_[design.id] = &design; }

void Runtime::BindRoutine(std::string_view name, Handler handler) {
  routines_[std::string(name)] = std::move(handler);
}

// The std::less<> map looks up a string_view without building a std::string.
const Handler* Runtime::FindRoutine(std::string_view name) const {
  auto it = routines_.find(name);
  return it == routines_.end() ? nullptr : &it->second;
}

bool Runtime::IsLoaded(WindowId id) const { return loaded_.contains(id); }

Window* Runtime::FindWindow(WindowId id) {
  auto it = loaded_.find(id);
  return it == loaded_.end() ? nullptr : it->second.get();
}

void Runtime::CreateUnits(Window& window) {
  Unit& self = window.Self();
  self.handle_ = windows_.Create(0, kWindowClass);
  for (const UnitDesign& design : window.Design().units) {
    auto unit = std::make_unique<Unit>(*this, window, design);
    if (HasNativeWindow(design.ref.type)) {
      // If FindUnit finds no parent unit, the unit is placed directly under the window's own
      // handle.
      Unit* parent = window.FindUnit(design.parent);
      unit->handle_ = windows_.Create(parent ? parent->handle_ : self.handle_, kUnitClass);
    }
    if (design.ref.type == UnitType::HtmlViewer || design.ref.type == UnitType::WebBrowser) {
      if (browserFactory_) unit->browser_ = browserFactory_(*unit);
      Unit* raw = unit.get();
      // The server window is created even without a factory; its procedure answers 0 while the
      // unit has no browser, for example after FinishDestroy reset it.
      windows_.Create(unit->handle_, kBrowserServerClass,
                      [raw](unsigned message, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
                        return raw->browser_ ? raw->browser_->HandleMessage(message, w, l) : 0;
                      });
    }
    window.units_.push_back(std::move(unit));
  }
}

void Runtime::LoadWindow(WindowId id, WindowId owner, bool modal) {
  if (Window* open = FindWindow(id)) {
    // An already loaded window ignores owner and modal: it raises no events and runs no nested
    // loop.
    open->Self().SetVisible(true);
    open->Self().SetWindowState(kNormal);
    SetFocusTo(id);
    return;
  }
  auto designIt = designs_.find(id);
  if (designIt == designs_.end()) Fatal("载入启动窗口失败");
  const WindowDesign& design = *designIt->second;

  auto owned = std::make_unique<Window>(*this, design);
  Window& window = *owned;
  window.modal_ = modal;
  window.owner_ = owner;
  // Example: a screen with left 0 and width 1920 and a design 800 wide gives left = 0 + (1920 -
  // 800) / 2 = 560.
  if (design.flags & kCentreOnLoad) {
    const Rect screen = view_->ScreenArea();
    window.Self().rect_.left = screen.left + (screen.width - design.rect.width) / 2;
    window.Self().rect_.top = screen.top + (screen.height - design.rect.height) / 2;
  }
  CreateUnits(window);
  // The window goes into loaded_ before the view and the handlers see it, so IsLoaded holds inside
  // them.
  loaded_[id] = std::move(owned);
  view_->WindowLoaded(window);

  // Timers start and viewers start loading their design addresses as the
  // units are created, before the window's Created handler runs.
  for (auto& unit : window.units_) {
    const UnitDesign& d = unit->Design();
    if (d.ref.type == UnitType::Timer && d.interval > 0) unit->SetInterval(d.interval);
    if (d.address && (d.ref.type == UnitType::HtmlViewer || d.ref.type == UnitType::WebBrowser)) {
      unit->SetAddress(d.address());
    }
  }

  window.Self().Raise(EventKind::Created);
  // Any handler may destroy the window, so each later event is raised only while it is still
  // loaded.
  if (!IsLoaded(id)) return;
  window.Self().Raise(EventKind::PositionChanged);
  if (!IsLoaded(id)) return;
  window.Self().Raise(EventKind::Resized);
  if (!modal || !IsLoaded(id)) return;

  // A modal window disables every other window until it closes.
  std::vector<WindowId> disabled;
  for (auto& [otherId, other] : loaded_) {
    // Only windows that are enabled now get disabled and later re-enabled, so a window that was
    // already disabled stays disabled.
    if (otherId != id && !other->Self().Disabled()) {
      other->Self().SetDisabled(true);
      disabled.push_back(otherId);
    }
  }
  // The loop ends when the window is unloaded or on Quit; windows destroyed meanwhile are skipped
  // when re-enabling.
  loop_.RunUntil([this, id] { return !IsLoaded(id); });
  for (WindowId otherId : disabled) {
    if (Window* other = FindWindow(otherId)) other->Self().SetDisabled(false);
  }
}

void Runtime::DestroyWindow(WindowId id, bool atOnce) {
  if (!atOnce) {
    loop_.Post([this, id] { DestroyWindow(id, true); });
    return;
  }
  auto it = loaded_.find(id);
  // destroying_ stops a second destroy, such as one made from the Destroying handler, from raising
  // Destroying again.
  if (it == loaded_.end() || it->second->destroying_) return;
  Window& window = *it->second;
  window.destroying_ = true;
  window.Self().Raise(EventKind::Destroying);
  FinishDestroy(id);
}

void Runtime::FinishDestroy(WindowId id) {
  auto it = loaded_.find(id);
  if (it == loaded_.end()) return;
  std::unique_ptr<Window> window = std::move(it->second);
  // Removing the window from loaded_ first makes IsLoaded false from here on, which lets a modal
  // load's nested loop end.
  loaded_.erase(it);
  trayIcons_.erase(id);
  for (auto& unit : window->units_) {
    if (unit->timer_ != 0) {
      loop_.StopTimer(unit->timer_);
      unit->timer_ = 0;
    }
    unit->browser_.reset();  // cancels its loads; nothing is raised afterwards
  }
  // This also removes the units' handles and the browser server windows, since they are its
  // descendants.
  windows_.Destroy(window->Self().handle_);
  view_->WindowDestroyed(*window);
  // A window destroyed inside one of its own handlers lives until that
  // handler has returned.
  graveyard_.push_back(std::move(window));
  // Inside a dispatch the window waits here until LeaveDispatch brings the depth back to 0.
  if (dispatchDepth_ == 0) graveyard_.clear();
  if (loaded_.empty()) loop_.Quit();
}

void Runtime::LeaveDispatch() {
  if (--dispatchDepth_ == 0) graveyard_.clear();
}

Unit& Runtime::operator[](UnitRef ref) {
  Window* window = FindWindow(ref.window);
  Unit* unit = window ? window->FindUnit(ref.unit) : nullptr;
  if (!unit) Fatal(kUnitNotLoadedError);
  return *unit;
}

void Runtime::SetFocusTo(WindowId id) {
  if (Window* window = FindWindow(id)) view_->Activate(*window);
}

void Runtime::SetTrayIcon(WindowId id, const ByteSet* icon, const Text& tip) {
  Window* window = FindWindow(id);
  if (!window) return;
  if (!icon) {
    trayIcons_.erase(id);
    view_->SetTrayIcon(*window, nullptr, {});
    return;
  }
  // The tip is cut to 62 before it is stored and shown, so TrayTip returns the cut text.
  const Text kept = TextLeft(tip, 62);
  trayIcons_[id] = kept;
  view_->SetTrayIcon(*window, icon, kept);
}

Text Runtime::TrayTip(WindowId id) const {
  auto it = trayIcons_.find(id);
  return it == trayIcons_.end() ? Text() : it->second;
}

void Runtime::RunMessageLoop() {
  loop_.RunUntil([this] { return loaded_.empty(); });
  RunExitCallbacks();
}

void Runtime::RegisterExitCallback(std::function<void()> callback) {
  exitCallbacks_.push_back(std::move(callback));
}

void Runtime::RunExitCallbacks() {
  // The flag makes the callbacks run only once, whether they are reached from here or from Fatal.
  if (exitCallbacksRan_) return;
  exitCallbacksRan_ = true;
  for (auto& callback : exitCallbacks_) callback();
}

void Runtime::Fatal(const Text& message) {
  view_->ShowMessageBox("错误", "运行时出错!\r\n\r\n" + message);
  RunExitCallbacks();
  std::fflush(nullptr);
  // _exit skips atexit handlers and static destructors, which is why C streams are flushed first;
  // a status of -1 reads as 255 on POSIX.
  _exit(-1);
}

}  // namespace korvane
