// The new-item alert on the test clock: the warm-up, its gates, the title
// blink, raising the hidden window, the sound and the shake.

#include <chrono>
#include <string>
#include <vector>

#include "assistant/globals.h"
#include "forms/main_window.h"
#include "notices/notice_pages.h"
#include "platform/os/shell.h"
#include "platform/runtime/input.h"
#include "platform/runtime/window.h"
#include "program_fixture.h"
#include "resources/resources.h"

namespace korvane {
namespace {

namespace mw = forms::main_window;
using namespace std::chrono_literals;

// One timeline of what the member sees: the main window's moves and
// visibility, and each sound, stamped with the test clock.
class TimelineView : public test::TestView {
 public:
  explicit TimelineView(MessageLoop& loop) : loop_(loop) {}
  void PropertyChanged(Unit& unit, Property p) override {
    if (unit.Ref() != mw::window) return;
    if (p == Property::Geometry) Note("move " + std::to_string(unit.Left()) + "," + std::to_string(unit.Top()));
    if (p == Property::Visible) Note(unit.Visible() ? "shown" : "hidden");
  }
  void PlaySound(const ByteSet& wave) override {
    TestView::PlaySound(wave);
    Note("sound");
  }
  void Note(const std::string& what) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(loop_.Now() - start).count();
    timeline.push_back({ms, what});
  }
  struct Entry {
    long long ms;
    std::string what;
  };
  std::vector<Entry> timeline;
  TimePoint start;

 private:
  MessageLoop& loop_;
};

class NewItemAlert : public test::ProgramTest {
 protected:
  NewItemAlert() {
    rt.SetView(&timeline);
    Start();
    // The clock and the reconnect would scrape the (absent) forum meanwhile.
    U(mw::时钟1).SetInterval(0);
    U(mw::时钟5).SetInterval(0);
    U(mw::选择框1).SetChecked(true);
    WindowTitle = "Mossbrook论坛 ID:qorvix UID:1";
    U(mw::window).SetGeometry({300, 200, 501, 369});
    timeline.start = loop.Now();
    timeline.timeline.clear();
  }

  // The profile scrape's two writes, message box first.
  void Scrape(const Text& messages, const Text& notices) {
    U(mw::编辑框_消息).SetContent(messages);
    U(mw::编辑框_提醒).SetContent(notices);
  }
  int Sounds() const { return static_cast<int>(timeline.sounds.size()); }
  std::vector<std::string> Moves() const {
    std::vector<std::string> moves;
    for (const auto& e : timeline.timeline) {
      if (e.what.rfind("move ", 0) == 0) moves.push_back(e.what.substr(5));
    }
    return moves;
  }

  TimelineView timeline{loop};
};

TEST_F(NewItemAlert, TheFirstScrapeOnlyFillsTheSnapshotsAndTheLinksShowTheCounts) {
  Scrape("消息(2)", "提醒(5)");
  EXPECT_EQ(Sounds(), 0);
  EXPECT_EQ(AlertWarmupCount, 2);
  EXPECT_EQ(LastMessageSnapshot, "消息(2)");
  EXPECT_EQ(LastNoticeSnapshot, "提醒(5)");
  EXPECT_EQ(U(mw::超级链接框_消息).Caption(), "消息(2)");
  EXPECT_EQ(U(mw::超级链接框_提醒).Caption(), "提醒(5)");
  EXPECT_EQ(U(mw::时钟2).Interval(), 0);

  Scrape("消息(2)", "提醒(5)");
  EXPECT_EQ(Sounds(), 0);
  EXPECT_EQ(AlertWarmupCount, 2);
}

TEST_F(NewItemAlert, AChangedMessageCountAlertsOnceAndTakesTheUnchangedNoticeCountAlong) {
  Scrape("消息(2)", "提醒(5)");
  Scrape("消息(3)", "提醒(5)");
  EXPECT_EQ(Sounds(), 1);
  EXPECT_EQ(timeline.sounds.front(), NoticeSound());
  EXPECT_EQ(LastMessageSnapshot, "消息(3)");
  EXPECT_EQ(LastNoticeSnapshot, "提醒(5)");
  EXPECT_EQ(U(mw::时钟2).Interval(), 300);
  EXPECT_EQ(U(mw::超级链接框_消息).Caption(), "消息(3)");
}

TEST_F(NewItemAlert, BothCountsChangingAlertTwiceAndTheBlinkGoesOnCounting) {
  Scrape("消息(2)", "提醒(5)");
  Scrape("消息(3)", "提醒(6)");
  EXPECT_EQ(Sounds(), 2);
  EXPECT_EQ(LastMessageSnapshot, "消息(3)");
  EXPECT_EQ(LastNoticeSnapshot, "提醒(6)");
  // Two shakes of at least 640 ms each: the blink ticked inside them and was
  // restarted by the second alert without losing its count.
  EXPECT_EQ(TitleBlinkTicks, 4);
  EXPECT_EQ(U(mw::时钟2).Interval(), 300);
}

TEST_F(NewItemAlert, BareWordsInBothBoxesNeverAlertAndLeaveTheSnapshotsAlone) {
  Scrape("消息(2)", "提醒(5)");
  // The message box goes bare first, while the notice box still shows its
  // count: that write still compares, and alerts.
  Scrape("消息", "提醒");
  EXPECT_EQ(Sounds(), 1);
  EXPECT_EQ(LastMessageSnapshot, "消息");
  EXPECT_EQ(LastNoticeSnapshot, "提醒(5)");
  // From here both boxes read bare at every write; blanks do not make a
  // count either.
  Scrape("消息", "提醒");
  Scrape(" 消 息 ", "提醒 ");
  EXPECT_EQ(Sounds(), 1);
  EXPECT_EQ(LastNoticeSnapshot, "提醒(5)");

  Scrape("消息", "提醒(5)");  // the snapshot's count comes back
  EXPECT_EQ(Sounds(), 1);
  Scrape("消息", "提醒(7)");
  EXPECT_EQ(Sounds(), 2);
}

TEST_F(NewItemAlert, WithTheOptionOffNothingAlertsAndTickingItComparesWithTheOldSnapshot) {
  Scrape("消息(2)", "提醒(5)");
  U(mw::选择框1).SetChecked(false);
  Scrape("消息(4)", "提醒(5)");
  Scrape("消息(5)", "提醒(5)");
  EXPECT_EQ(Sounds(), 0);
  EXPECT_EQ(LastMessageSnapshot, "消息(2)");

  input::Click(U(mw::选择框1));
  Scrape("消息(5)", "提醒(5)");
  EXPECT_EQ(Sounds(), 1);
  EXPECT_EQ(LastMessageSnapshot, "消息(5)");
}

TEST_F(NewItemAlert, AnEmptyBoxIsNoBareWordAndAlerts) {
  Scrape("消息(2)", "提醒(5)");
  Scrape("", "提醒(5)");
  EXPECT_EQ(Sounds(), 1);
  EXPECT_EQ(LastMessageSnapshot, "");
}

TEST_F(NewItemAlert, AHiddenWindowIsShownBeforeTheSoundAndTheShake) {
  Scrape("消息(2)", "提醒(5)");
  input::Minimise(*rt.FindWindow(forms::kMainWindow));
  ASSERT_FALSE(U(mw::window).Visible());
  timeline.timeline.clear();
  timeline.activated.clear();

  Scrape("消息(3)", "提醒(5)");
  ASSERT_GE(timeline.timeline.size(), 3u);
  EXPECT_EQ(timeline.timeline[0].what, "shown");
  EXPECT_EQ(timeline.timeline[1].what, "sound");
  EXPECT_EQ(timeline.timeline[2].what, "move 300,197");
  EXPECT_EQ(U(mw::window).WindowState(), kNormal);
  EXPECT_EQ(timeline.activated, std::vector<WindowId>{forms::kMainWindow});
}

TEST_F(NewItemAlert, AVisibleWindowIsNotRaisedButBlinksSoundsAndShakes) {
  Scrape("消息(2)", "提醒(5)");
  Scrape("消息(3)", "提醒(5)");
  EXPECT_TRUE(timeline.activated.empty());
  EXPECT_EQ(Sounds(), 1);
  EXPECT_EQ(timeline.timeline.front().what, "sound");
}

TEST_F(NewItemAlert, TheShakeMakesSixteenMovesFortyMillisecondsApartAndReturns) {
  Scrape("消息(2)", "提醒(5)");
  Scrape("消息(3)", "提醒(5)");
  std::vector<long long> times;
  for (const auto& e : timeline.timeline) {
    if (e.what.rfind("move ", 0) == 0) times.push_back(e.ms);
  }
  std::vector<std::string> expected;
  for (int cycle = 0; cycle < 4; ++cycle) {
    for (const char* at : {"300,197", "297,200", "300,203", "303,200"}) expected.push_back(at);
  }
  expected.push_back("300,200");
  EXPECT_EQ(Moves(), expected);
  ASSERT_EQ(times.size(), 17u);
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], static_cast<long long>(40 * i)) << i;
}

TEST_F(NewItemAlert, ANestedAlertShakesAroundTheDisplacedPositionAndTheOuterShakeStillReturnsHome) {
  Scrape("消息(2)", "提醒(5)");
  // A scrape that lands inside the first wait of the shake, as the clock's
  // refresh may do.
  loop.Post([this] { Scrape("消息(3)", "提醒(6)"); });
  U(mw::编辑框_消息).SetContent("消息(3)");
  EXPECT_EQ(Sounds(), 2);  // the nested notice change alerts; its message change does not
  const std::vector<std::string> moves = Moves();
  ASSERT_EQ(moves.size(), 34u);
  EXPECT_EQ(moves[0], "300,197");
  // The nested shake starts from (300, 197), goes round it and comes back there.
  EXPECT_EQ(moves[1], "300,194");
  EXPECT_EQ(moves[2], "297,197");
  EXPECT_EQ(moves[17], "300,197");
  EXPECT_EQ(moves[18], "297,200");
  EXPECT_EQ(moves.back(), "300,200");
  EXPECT_EQ(U(mw::window).Left(), 300);
  EXPECT_EQ(U(mw::window).Top(), 200);
}

TEST_F(NewItemAlert, TheTitleBlinksSixtyTicksAndEndsOnThePlainTitle) {
  Scrape("消息(2)", "提醒(5)");
  Scrape("消息(3)", "提醒(5)");
  // The shake's 640 ms held two ticks already.
  EXPECT_EQ(TitleBlinkTicks, 2);
  EXPECT_EQ(U(mw::window).Caption(), WindowTitle);
  loop.AdvanceBy(300ms);  // the third
  EXPECT_EQ(U(mw::window).Caption(), WindowTitle + "   【新提醒】");
  loop.AdvanceBy(300ms * 56);  // the 59th
  EXPECT_EQ(TitleBlinkTicks, 59);
  EXPECT_EQ(U(mw::window).Caption(), WindowTitle + "   【新提醒】");
  loop.AdvanceBy(300ms);  // the 60th
  EXPECT_EQ(TitleBlinkTicks, 0);
  EXPECT_EQ(U(mw::时钟2).Interval(), 0);
  EXPECT_EQ(U(mw::window).Caption(), WindowTitle);
  loop.AdvanceBy(3s);
  EXPECT_EQ(U(mw::window).Caption(), WindowTitle);
}

TEST_F(NewItemAlert, ASecondAlertWhileBlinkingRestartsThePeriodButNotTheCount) {
  Scrape("消息(2)", "提醒(5)");
  Scrape("消息(3)", "提醒(5)");
  loop.AdvanceBy(300ms * 40);
  EXPECT_EQ(TitleBlinkTicks, 42);
  Scrape("消息(4)", "提醒(5)");  // two more ticks inside its shake
  loop.AdvanceBy(300ms * 16);
  EXPECT_EQ(TitleBlinkTicks, 0);
  EXPECT_EQ(U(mw::时钟2).Interval(), 0);
}

TEST_F(NewItemAlert, AnEmptyTitleBlinksTheMarkerAlone) {
  WindowTitle.clear();
  Scrape("消息(2)", "提醒(5)");
  Scrape("消息(3)", "提醒(5)");
  loop.AdvanceBy(300ms);
  EXPECT_EQ(U(mw::window).Caption(), "   【新提醒】");
}

TEST_F(NewItemAlert, ARightClickOnTheMessageLinkOpensTheMessageNotices) {
  std::vector<Text> opened;
  SetAddressOpener([&](const Text& address) { opened.push_back(address); });
  input::MouseDown(U(mw::超级链接框_消息), input::Button::Right);
  SetAddressOpener({});
  EXPECT_EQ(opened, std::vector<Text>{"http://127.0.0.1:1/home.php?mod=space&do=notice&view=pm"});
  EXPECT_FALSE(rt.IsLoaded(forms::kNoticeWindow));
}

}  // namespace
}  // namespace korvane
