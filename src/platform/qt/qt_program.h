#pragma once
// The desktop program's frame: the Qt application, the loop on Qt's event
// loop and the view, around the program's own entry.

#include <functional>

namespace korvane {

// The environment the program's Qt runs in, set before the QApplication
// exists, while no other thread can read the environment; what the user has
// set stands. It stays this process's own: a program it starts (the
// browser) gets the environment the process received. RunWithQtView calls it; whatever makes a QApplication of its
// own to run the program's view calls it first too.
void PrepareQtEnvironment();

// True when the login browser's engine will start without its sandbox: the
// flags it reads from the environment (ours as root, or the user's) say so.
bool WebEngineSandboxIsOff();

// Creates the QApplication, a QtLoop, the Runtime (made current) and a
// QtView installed on it, then runs `programEntry` (which registers the
// designs, loads the first window and runs the message loop through
// CurrentRuntime()). Returns 0 once the entry returns.
int RunWithQtView(int argc, char** argv, const std::function<void()>& programEntry);

}  // namespace korvane
