#pragma once
// Native window handles: every loaded window and unit has one, and an
// HtmlViewer or WebBrowser unit owns a child window of class
// "Internet Explorer_Server". The page-text reader walks this tree the way the
// system's FindWindowEx and GetClassName would.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/text/text.h"

namespace korvane {

using WindowProc = std::function<std::intptr_t(unsigned message, std::uintptr_t wParam,
                                               std::intptr_t lParam)>;

inline constexpr char kBrowserServerClass[] = "Internet Explorer_Server";
inline constexpr char kWindowClass[] = "KorvaneWindow";
inline constexpr char kUnitClass[] = "KorvaneUnit";

class WindowTree {
 public:
  // A new window under `parent` (0: top level), last among its siblings in
  // creation order but first in z-order (FindChild gives newest first).
  int Create(int parent, const Text& className, WindowProc proc = {});
  void Destroy(int handle);  // with all its descendants
  bool Exists(int handle) const;

  // FindWindowExA(parent, after, NULL, NULL): the first child when `after` is
  // 0, else the sibling after `after`; 0 when there is none.
  int FindChild(int parent, int after) const;
  // GetClassNameA: empty for a handle that does not exist.
  Text ClassName(int handle) const;

  // RegisterWindowMessageA: the same number for the same name, from 0xC000.
  unsigned RegisterMessage(const Text& name);

  // SendMessageTimeoutA: false (result 0) when the window does not exist or has
  // no procedure.
  bool SendMessageTimeout(int handle, unsigned message, std::uintptr_t wParam,
                          std::intptr_t lParam, int timeoutMs, std::intptr_t* result);

 private:
  struct Node {
    int parent = 0;
    Text className;
    WindowProc proc;
    std::vector<int> children;  // z-order, topmost first
  };
  std::map<int, Node> nodes_;
  std::map<Text, unsigned> messages_;
  int next_ = 0x10010;
};

}  // namespace korvane
