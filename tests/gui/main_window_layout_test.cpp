// MainWindow as a member sees it: the labels' glyphs stand where the
// layout's blanks put them.

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

#include <string>
#include <utility>

#include "forms/main_window.h"
#include "gui_fixture.h"
#include "platform/qt/unit_widgets.h"

namespace korvane::testing {
namespace {

namespace m = forms::main_window;

class MainWindowLayoutTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    runtime->RegisterDesign(m::Design());
    runtime->BindRoutine("OnMainWindowCreated", [this](Event&) {
      // What the start-up does to the layout: the start size, and the two
      // covers moved over the bars they cover.
      U(m::window).SetHeight(m::kShortHeight);
      U(m::window).SetWidth(m::kNarrowWidth);
      U(m::透明标签1).SetTop(321);
      U(m::透明标签2).SetTop(304);
    });
    runtime->LoadWindow(forms::kMainWindow);
    Settle();
  }

  Window& Main() { return *runtime->FindWindow(forms::kMainWindow); }
  QWidget* Top() { return GuiTest::Top(forms::kMainWindow); }

  void Resize(QSize size) {
    U(m::window).SetWidth(size.width());
    U(m::window).SetHeight(size.height());
    Settle();
  }

  // A unit's rectangle in the client area: the design places the panel's
  // units relative to the panel.
  QRect ClientRect(const Unit& unit) {
    const Rect r = unit.Geometry();
    QRect rect(r.left, r.top, r.width, r.height);
    if (unit.Design().parent != kWindowUnit) rect.translate(ClientRect(*Main().FindUnit(unit.Design().parent)).topLeft());
    return rect;
  }
};

TEST_F(MainWindowLayoutTest, SettingsRowReadsAroundItsNumberBoxes) {
  // 限制[60]分 成功[10]次 体息[8]分: each word ends before its box and the
  // glyph after the gap starts beyond it.
  Resize({998, 688});
  auto* label = qobject_cast<QLabel*>(W(m::标签7));
  const QFontMetrics fm(label->font());
  const QString caption = label->text();
  const int left = ClientRect(U(m::标签7)).left();
  int from = 0;
  for (const auto& [word, box] : {std::pair{QStringLiteral("限制"), m::编辑框_间隔分钟},
                                  std::pair{QStringLiteral("成功"), m::编辑框_发表次},
                                  std::pair{QStringLiteral("体息"), m::编辑框_休息分}}) {
    SCOPED_TRACE(word.toStdString());
    const int at = caption.indexOf(word, from);
    ASSERT_GE(at, 0);
    int next = at + 2;
    while (next < caption.size() && caption.at(next).isSpace()) ++next;
    ASSERT_LT(next, caption.size());
    const QRect b = ClientRect(U(box));
    EXPECT_LE(left + fm.horizontalAdvance(caption.left(at + 2)), b.left());
    EXPECT_GT(left + fm.horizontalAdvance(caption.left(next)), b.right());
    from = next;
  }
}

TEST_F(MainWindowLayoutTest, DesignFontsKeepTheirMetrics) {
  // The layout was drawn in SimSun, whose Latin letters and blanks are half a
  // Chinese character wide; "微软雅黑" stays a proportional face.
  const struct {
    Font font;
    bool halfWidth;
  } cases[] = {{Font{}, true}, {Font{"SimSun", 12, false}, true}, {Font{"微软雅黑", 12, false}, false}};
  const QString simSunStandIn = QFontInfo(UnitFont(Font{})).family();
  for (const auto& [font, halfWidth] : cases) {
    const QFont qfont = UnitFont(font);
    const QFontMetrics fm(qfont);
    const QString family = QFontInfo(qfont).family();
    SCOPED_TRACE(GbkToUtf8(font.name) + " -> " + family.toStdString());
    const int han = fm.horizontalAdvance(QStringLiteral("中"));
    if (halfWidth) {
      EXPECT_EQ(han, 12);
      for (const char* latin : {" ", "a", "W", "0", "<", ">"}) EXPECT_EQ(2 * fm.horizontalAdvance(QString(latin)), han) << latin;
    } else {
      EXPECT_NE(family.toStdString(), simSunStandIn.toStdString());
    }
  }
}

}  // namespace
}  // namespace korvane::testing
