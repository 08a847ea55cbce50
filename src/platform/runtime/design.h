#pragma once
// Window designs as data: what a window and each of its units look like when
// the window is loaded, and which routine each event runs. The forms/ folder
// holds the four designs; the runtime instantiates them.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/runtime/types.h"

namespace korvane {

// An event bound to a routine by name; the program registers the routines
// (Runtime::BindRoutine). A name nobody registered runs nothing.
struct EventBinding {
  EventKind event;
  std::string_view routine;
};

// ListView view types; the program's lists are all report views.
inline constexpr int kReportView = 3;

struct ColumnDesign {
  Text title;
  int width = 0;
};

// Look and behaviour switches of a unit.
enum UnitFlag : unsigned {
  kReadOnly = 1u << 0,
  kMultiLine = 1u << 1,
  kVerticalScroll = 1u << 2,
  kDigitsOnly = 1u << 3,    // typed characters "0"-"9" and "-" only
  kCentred = 1u << 4,
  kHandCursor = 1u << 5,
  kEditable = 1u << 6,      // ComboBox with an edit field
  kNoBorder = 1u << 7,
  kTabStop = 1u << 8,
  kSilent = 1u << 9,        // WebBrowser shows no dialogs of its own
  kAcceptsDrops = 1u << 10,
  kLaidOver = 1u << 11,     // a loading mark laid over the units it overlaps
};

struct UnitDesign {
  UnitRef ref;
  Text name;                  // the form data's name, e.g. "标签2"
  UnitId parent = kWindowUnit;  // the container unit (a PicBox panel) or the window
  Rect rect;                  // relative to the parent
  bool visible = true;
  bool disabled = false;
  Text caption;
  Text content;
  bool checked = false;
  std::vector<Text> items;    // ComboBox items; PageControl tab titles
  std::vector<ColumnDesign> columns;  // ListView report columns
  int interval = 0;           // Timer, milliseconds
  std::function<Text()> address;  // HtmlViewer design address, resolved at load
  Font font;
  std::optional<Rgb> textColour;  // nullopt: the platform default for the type
  std::optional<Rgb> backColour;  // nullopt: the platform default
  unsigned flags = 0;
  int maxLength = 0;          // EditBox; 0 means no limit
  int menuLevel = 0;          // MenuItem: 0 top level, 1 under the previous level 0
  Text filter;                // CommonDlg filter text
  std::vector<EventBinding> events;
};

enum WindowFlag : unsigned {
  kFixedFrame = 1u << 0,      // single fixed frame with a title bar
  kControlBox = 1u << 1,      // system menu and close button
  kMinimiseButton = 1u << 2,
  kMaximiseButton = 1u << 3,
  kEscCloses = 1u << 4,
  kShowInTaskbar = 1u << 5,
  kMovable = 1u << 6,
  kCentreOnLoad = 1u << 7,
  kAlwaysOnTop = 1u << 8,
};

struct WindowDesign {
  WindowId id = 0;
  Text name;                  // "MainWindow", "LoginWindow", ...
  Text caption;
  Rect rect;                  // outer size; left/top used unless kCentreOnLoad
  Rgb backColour = kPanelGrey;
  unsigned flags = 0;
  std::vector<EventBinding> events;
  std::vector<UnitDesign> units;  // in creation order; containers before contents
};

}  // namespace korvane
