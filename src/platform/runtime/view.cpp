#include "platform/runtime/view.h"

#include <cstdio>

namespace korvane {

void View::ShowMessageBox(const Text& caption, const Text& text) {
  // Without a display the message goes to the terminal.
  std::fprintf(stderr, "[%s] %s\n", GbkToUtf8(caption).c_str(), GbkToUtf8(text).c_str());
  std::fflush(stderr);
}

}  // namespace korvane
