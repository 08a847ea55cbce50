#pragma once
// Keeping the member logged in: the one-second clock with the scheduled
// refresh, the MainViewer's page-complete counting, and the reconnect timer.

namespace korvane {

class Runtime;

// The not-connected marker: written into the MainViewer's address, it ends
// the load in progress; its page-complete events are not counted.
inline constexpr char kNotConnected[] = "1";

void TickClock();
void RefreshNow();
void OnMainViewerLoaded();
void TickReconnect();

void BindRefreshRoutines(Runtime& runtime);

}  // namespace korvane
