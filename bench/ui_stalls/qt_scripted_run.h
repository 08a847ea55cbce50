#pragma once
// One scripted run on the Qt view, in a process of its own (the web engine
// starts once per process): the start until the main window is shown, the
// logged-in profile, ten guide-list pages, and two openings of the login
// window, the first of which starts the web engine.

namespace korvane::bench {

// Runs the script and writes its figures to stdout (WriteFigures): the
// longest UI-thread gap of each step (each opening of the login window and
// its closing apart), and for each opening the time until its page had
// loaded ("<step>.page_ms"). Ends the
// process: with 0, or with 1 and the reason on stderr when a step did not do
// what it stands for.
// `replyLines`: see WriteReplyFile.
[[noreturn]] void QtScriptedRun(int argc, char** argv, const char* pluginFolder, int replyLines);

}  // namespace korvane::bench
