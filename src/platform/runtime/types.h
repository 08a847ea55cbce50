#pragma once
// The vocabulary of the window-and-unit runtime: how windows and units are
// named, what events they raise, and what an event carries.

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/text/text.h"

namespace korvane {

using WindowId = std::int32_t;
using UnitId = std::int32_t;

// The window itself is unit 0 of its own window.
inline constexpr UnitId kWindowUnit = 0;

enum class UnitType : std::uint8_t {
  Window,
  Label,
  TransLabel,
  HyperLinker,
  EditBox,
  CheckBox,
  Button,
  ComboBox,
  ListView,
  PageControl,
  Timer,
  HtmlViewer,
  WebBrowser,
  PicBox,
  DropTarget,
  CommonDlg,
  MenuItem,
};

struct UnitRef {
  WindowId window = 0;
  UnitId unit = 0;
  UnitType type = UnitType::Window;
  friend constexpr bool operator==(const UnitRef&, const UnitRef&) = default;
};

enum class EventKind : std::uint8_t {
  Created,
  Destroying,
  PositionChanged,
  Resized,
  TrayIconEvent,
  TimerTick,
  ContentChanged,
  Clicked,
  ItemSelected,
  ColumnHeaderClicked,
  TabChanged,
  DocumentComplete,
  NavigateComplete,
  DocumentContextMenu,
  FilesDropped,
  MenuItemClicked,
  LeftButtonDown,
  RightButtonDown,
  DoubleClicked,
};

// TrayIconEvent codes, the numbers of the old platform's notification area.
enum TrayCode : int {
  kTrayLeftClick = 1,
  kTrayDoubleClick = 2,
  kTrayRightClick = 3,
};

// What one event carries. Only the fields of its kind mean anything.
struct Event {
  EventKind kind = EventKind::Created;
  int x = 0, y = 0, keys = 0;  // mouse events
  int code = 0;                // TrayIconEvent code, ColumnHeaderClicked column
  Text text;                   // FilesDropped paths, NavigateComplete address
  bool result = true;          // DocumentContextMenu: false suppresses the browser's menu
};

using Handler = std::function<void(Event&)>;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kOrange{255, 128, 0};
inline constexpr Rgb kPanelGrey{236, 236, 236};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Font {
  Text name;        // empty: the platform's default unit font
  int pixelSize = 0;
  bool bold = false;
};

}  // namespace korvane
