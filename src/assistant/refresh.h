#pragma once
// Keeping the member logged in: the one-second clock with the scheduled
// refresh, the MainViewer's page-complete counting, and the reconnect timer.

namespace korvane {

class Runtime;

void TickClock();
void RefreshNow();
void OnMainViewerLoaded();
void TickReconnect();

void BindRefreshRoutines(Runtime& runtime);

}  // namespace korvane
