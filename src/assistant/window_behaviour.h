#pragma once
// MainWindow's own behaviour: the size switches of the link bar, bringing the
// window back, hiding it when minimised, and shutting down.

namespace korvane {

class Runtime;

// Size switches (LeftButtonDown of the links "我的贴子", "设置", "排行", "▁",
// ">" and of the pager frame label).
void ToggleListArea();
void ToggleSettingsArea();
void ToggleMainWindowWidth();
void ExpandWindowHeight();
void ExpandWindowWidth();
void ExpandMainWindow();

void RaiseMainWindow();
void RestoreFromTray(int code);
void HideWhenMinimised();
void ShutDownOnDestroy();

void BindWindowBehaviour(Runtime& runtime);

}  // namespace korvane
