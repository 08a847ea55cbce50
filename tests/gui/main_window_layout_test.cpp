// MainWindow as a member sees it: in each of the window's five sizes, the
// unit under the mouse where a unit is drawn is that unit, and the labels'
// glyphs stand where the layout's blanks put them. Tests that send events to
// a widget directly pass also when another widget covers it; these look up
// what is found at the point on the window instead.

#include <QFontInfo>
#include <QFontMetrics>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "forms/main_window.h"
#include "gui_fixture.h"
#include "platform/qt/unit_widgets.h"

namespace korvane::testing {
namespace {

namespace m = forms::main_window;

// The window's five sizes.
constexpr QSize kSizes[] = {{501, 369}, {501, 396}, {501, 688}, {998, 369}, {998, 688}};

// Overlaps of shown units that the design makes on purpose; at a probe of
// either unit the other may be found. The start-up's loading label stands in
// the link bar over two links until the first lists have loaded; the "▁" link
// lies in the lower edge of the rank tabs' strip and shows below it.
const std::map<UnitId, std::vector<UnitId>> kDesignedOverlaps = {
    {m::标签_读贴.unit, {m::超级链接框_积分5.unit, m::超级链接框_积分14.unit}},
    {m::高级选择夹1.unit, {m::超级链接框_积分21.unit}},
};

bool DesignedOverlap(UnitId a, UnitId b) {
  for (const auto& [cover, covered] : kDesignedOverlaps) {
    for (UnitId c : covered) {
      if ((a == cover && b == c) || (a == c && b == cover)) return true;
    }
  }
  return false;
}

// A point where a member sees a unit, in the window's client coordinates.
struct Probe {
  std::string what;  // "centre", "tab 查看", "glyph 分"
  QPoint at;
};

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

  // Where a member sees the unit: each tab of a tab control (the list laid
  // over its pages hides the rest), each glyph of a label (frames hold other
  // units in their gaps), else the centre.
  std::vector<Probe> ProbesOf(const Unit& unit) {
    QWidget* widget = W(unit.Ref());
    QRect rect = ClientRect(unit);
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
      std::vector<Probe> probes;
      const QTabBar* bar = tabs->tabBar();
      for (int i = 0; i < bar->count(); ++i) {
        probes.push_back({"tab " + bar->tabText(i).toStdString(), bar->mapTo(Top(), bar->tabRect(i).center())});
      }
      return probes;
    }
    auto* label = qobject_cast<QLabel*>(widget);
    if (unit.Type() == UnitType::Label && label && !label->text().isEmpty()) {
      return GlyphsOf(label->text(), label->font(), label->alignment(), rect);
    }
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
      // The box, then each glyph of the caption where the style puts it.
      QStyleOptionButton option;
      option.initFrom(check);
      option.text = check->text();
      const QRect caption = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
      std::vector<Probe> probes = GlyphsOf(check->text(), check->font(), Qt::AlignLeft | Qt::AlignVCenter,
                                           caption.translated(rect.topLeft()));
      const QRect box = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
      probes.push_back({"box", box.translated(rect.topLeft()).center()});
      return probes;
    }
    // A combo box's design height includes its dropped list.
    if (unit.Type() == UnitType::ComboBox) rect.setHeight(std::min(rect.height(), widget->height()));
    return {{"centre", rect.center()}};
  }

  // Measured with the font the unit really uses, from where its text is
  // drawn in `rect`: the glyphs of the first line, blanks left out.
  std::vector<Probe> GlyphsOf(const QString& text, const QFont& font, Qt::Alignment alignment, const QRect& rect) {
    const QFontMetrics fm(font);
    const QRect line = QStyle::alignedRect(Qt::LeftToRight, alignment, QSize(fm.horizontalAdvance(text), fm.height()),
                                           QRect(QPoint(), rect.size()));
    std::vector<Probe> probes;
    for (int i = 0; i < text.size(); ++i) {
      const int left = line.left() + fm.horizontalAdvance(text.left(i));
      const int middle = left + fm.horizontalAdvance(text.at(i)) / 2;
      if (middle >= rect.width()) break;
      if (text.at(i).isSpace()) continue;
      const std::string glyph = "glyph " + QString(text.at(i)).toStdString();
      probes.push_back({glyph, rect.topLeft() + QPoint(middle, line.top() + fm.height() / 2)});
      // A glyph cut at its right by the next unit reads as another one.
      const int right = left + fm.horizontalAdvance(text.at(i)) - 2;
      if (right < rect.width()) probes.push_back({glyph + " right", rect.topLeft() + QPoint(right, line.top() + fm.height() / 2)});
    }
    return probes;
  }

  // The unit whose widget (or a widget inside it) is at the point.
  const Unit* FoundAt(QPoint at) {
    for (QWidget* w = Top()->childAt(at); w && w != Top(); w = w->parentWidget()) {
      for (const auto& unit : Main().Units()) {
        if (W(unit->Ref()) == w) return unit.get();
      }
    }
    return nullptr;
  }

  // Every probe of every unit the design shows, at every size. A shown cover
  // is expected at each probe inside it.
  void ExpectEveryUnitFoundWhereItIsDrawn(const std::vector<UnitRef>& covers) {
    for (const QSize size : kSizes) {
      Resize(size);
      const QRect client = Top()->rect();
      for (const auto& unit : Main().Units()) {
        if (!unit->Design().visible || !W(unit->Ref())) continue;
        for (const Probe& probe : ProbesOf(*unit)) {
          if (!client.contains(probe.at)) continue;
          const Unit* expected = unit.get();
          for (UnitRef cover : covers) {
            if (ClientRect(U(cover)).contains(probe.at)) expected = &U(cover);
          }
          const Unit* found = FoundAt(probe.at);
          if (found == expected) continue;
          if (found && expected == unit.get() && DesignedOverlap(unit->Ref().unit, found->Ref().unit)) continue;
          ADD_FAILURE() << size.width() << " x " << size.height() << ": " << GbkToUtf8(unit->Name()) << " "
                        << probe.what << " at (" << probe.at.x() << ", " << probe.at.y() << ") finds "
                        << (found ? GbkToUtf8(found->Name()) : std::string("nothing")) << ", not "
                        << GbkToUtf8(expected->Name());
        }
      }
    }
  }
};

TEST_F(MainWindowLayoutTest, EveryShownUnitIsFoundWhereItIsDrawnInEverySize) {
  ExpectEveryUnitFoundWhereItIsDrawn({});
}

TEST_F(MainWindowLayoutTest, ShownCoversTakeTheStripAndThePagerInEverySize) {
  U(m::透明标签1).SetVisible(true);
  U(m::透明标签2).SetVisible(true);
  ExpectEveryUnitFoundWhereItIsDrawn({m::透明标签1, m::透明标签2});
}

TEST_F(MainWindowLayoutTest, ShownLoadingMarksAreDrawnOverWhatTheyCoverAndLetItsClicksThrough) {
  // "读贴中…" over the link bar, the page label and the rank list's foot, and
  // "正在读贴中……" over the reading box: each is drawn in front of every unit
  // it overlaps, and a click there still reaches the unit under it.
  for (UnitRef mark : {m::标签_读贴1, m::标签_读贴2, m::标签_发表读贴}) U(mark).SetVisible(true);
  Resize({998, 688});
  for (UnitRef mark : {m::标签_读贴, m::标签_读贴1, m::标签_读贴2, m::标签_发表读贴}) {
    QWidget* over = W(mark);
    const QObjectList& siblings = over->parentWidget()->children();
    for (const auto& unit : Main().Units()) {
      QWidget* under = W(unit->Ref());
      if (!under || under == over || under->parentWidget() != over->parentWidget() ||
          !under->geometry().intersects(over->geometry()) || !unit->Design().visible) {
        continue;
      }
      SCOPED_TRACE(GbkToUtf8(U(mark).Name()) + " over " + GbkToUtf8(unit->Name()));
      EXPECT_GT(siblings.indexOf(over), siblings.indexOf(under));
      const QPoint centre = ClientRect(*unit).intersected(ClientRect(U(mark))).center();
      EXPECT_NE(FoundAt(centre), &U(mark));
    }
  }
}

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
