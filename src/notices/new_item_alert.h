#pragma once
// The new-item alert: MainWindow's two hidden count boxes, which the profile
// scrape rewrites on every refresh, are mirrored into the link bar and
// compared with the counts seen at the last alert. A change blinks the title,
// brings the window back from the notification area, plays the notice sound
// and shakes the window.

namespace korvane {

// ContentChanged of 编辑框_消息 and 编辑框_提醒.
void OnMessageCountChanged();
void OnNoticeCountChanged();

// The alert itself, after its gates (no counts at all, the option off or the
// warm-up not over, nothing new).
void AlertOnNewItems();

// Each tick of 时钟2: the title with and without the marker in turn; the
// 60th tick stops the blink on the plain title.
void BlinkTitle();

// Sixteen moves of 3 pixels around the window's position, 40 ms apart
// (messages are handled meanwhile), then back to where it started.
void ShakeMainWindow();

// RightButtonDown of 超级链接框_消息: the message notices in the browser.
void OpenMessagePage();

}  // namespace korvane
