// "Podsumowanie gospodarstwa" offscreen: the charts' bars and red marks from the stored plan,
// the farm's totals, the farm without fields, following the field session and choosing a field
// by its bar.
#include "plan/farm_summary_screen.h"

#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>

#include "common/screen_test.h"
#include "plan/farm_summary_chart_view.h"
#include "store/database.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class FarmSummaryScreenTest : public ScreenTest {
 protected:
  void SetUp() override { AddFarm(QStringLiteral("Kowalski")); }
  // A field with its plan as stored; an empty dose is a field not computed yet.
  static void AddPlanned(const QString& nr, const QVariant& dose, const QVariant& maximum, const QVariant& natural,
                         const QVariant& p2o5 = {}, const QVariant& k2o = {}, const QVariant& mgo = {}) {
    Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, gatunek_rosliny, "
                        "powierz_uprawy, nawoz_oblicz_dawka, nawoz_oblicz_dawka_m, pobr_natb_n, bilans_fosfor, "
                        "bilans_potas, bilans_magnez) VALUES (2025, 'Kowalski', ?, ?, 'Pszenica ozima', 2, ?, ?, ?, ?, ?, ?)"),
         {nr, nr, dose, maximum, natural, p2o5, k2o, mgo});
  }
  std::unique_ptr<FarmSummaryScreen> Open() {
    ctx.session.listFarms();
    auto screen = std::make_unique<FarmSummaryScreen>(ctx.kit(), ctx.session);
    screen->resize(1300, 700);
    screen->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    return screen;
  }
  static QList<qreal> Values(const QBarSet* set) {
    QList<qreal> values;
    for (int i = 0; i < set->count(); ++i) values << set->at(i);
    return values;
  }
  static QBarSet* Set(const FarmSummaryScreen& screen, int chart, int series) {
    return screen.chart(chart)->bars()->barSets().value(series);
  }
  QString Total(const FarmSummaryScreen& screen, const char* name) {
    const QLabel* label = screen.total(U(name));
    return label ? label->text() : QStringLiteral("<brak>");
  }
};

}  // namespace

TEST_F(FarmSummaryScreenTest, ChartsMarkTheFieldsOverTheirLimitsInRed) {
  AddPlanned(QStringLiteral("1"), 120, 100, 50, 10, -20, 5);  // above its maximum dose
  AddPlanned(QStringLiteral("2"), 80, 150, 180, -4, 7, 0);    // above 170 kg N/ha
  AddPlanned(QStringLiteral("3"), {}, {}, {});                // not computed
  auto screen = Open();
  ASSERT_TRUE(screen->showsCharts());
  EXPECT_EQ(screen->heading()->text(), QStringLiteral("Rok zbioru: 2025 / Kowalski"));
  EXPECT_EQ(screen->chart(0)->data().categories, (QStringList{"1", "2", "3"}));

  // The planned dose beside the maximum; the one over its maximum in red.
  EXPECT_EQ(Values(Set(*screen, 0, 0)), (QList<qreal>{120, 80, 0}));
  EXPECT_EQ(Values(Set(*screen, 0, 1)), (QList<qreal>{100, 150, 0}));
  EXPECT_EQ(Set(*screen, 0, 0)->selectedBars(), QList<int>{0});
  EXPECT_EQ(Set(*screen, 0, 0)->selectedColor(), QColor(0xd0, 0, 0));
  EXPECT_TRUE(Set(*screen, 0, 1)->selectedBars().isEmpty());
  // Natural N with its line at 170; the field above it in red.
  EXPECT_EQ(Values(Set(*screen, 1, 0)), (QList<qreal>{50, 180, 0}));
  EXPECT_EQ(Set(*screen, 1, 0)->selectedBars(), QList<int>{1});
  QLineSeries* line = nullptr;
  for (QAbstractSeries* s : screen->chart(1)->chart()->series())
    if (auto* l = qobject_cast<QLineSeries*>(s)) line = l;
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->at(0).y(), 170);
  EXPECT_EQ(line->name(), QStringLiteral("170 kg N/ha"));
  // The balances above and below zero, none in red.
  ASSERT_EQ(screen->chart(2)->bars()->count(), 3);
  EXPECT_EQ(Values(Set(*screen, 2, 1)), (QList<qreal>{-20, 7, 0}));
  for (int s = 0; s < 3; ++s) EXPECT_TRUE(Set(*screen, 2, s)->selectedBars().isEmpty());

  EXPECT_EQ(Total(*screen, "Liczba pól"), QStringLiteral("3"));
  EXPECT_EQ(Total(*screen, "Powierzchnia [ha]"), QStringLiteral("6"));
  EXPECT_EQ(Total(*screen, "Azot mineralny [kg N]"), QStringLiteral("400"));
  EXPECT_EQ(Total(*screen, "Pola powyżej 170 kg N/ha w nawozach naturalnych:"), QStringLiteral("2"));
  EXPECT_EQ(Total(*screen, "Pola z dawką azotu powyżej dawki maksymalnej:"), QStringLiteral("1"));
  EXPECT_EQ(Total(*screen, "Pola nieprzeliczone (bez słupków na wykresach, poza sumami):"), QStringLiteral("3"));
}

TEST_F(FarmSummaryScreenTest, AFarmWithoutFieldsSaysSo) {
  auto screen = Open();
  EXPECT_FALSE(screen->showsCharts());
  EXPECT_TRUE(screen->noFieldsLabel()->isVisible());
  EXPECT_EQ(screen->noFieldsLabel()->text(), U("Brak pól w roku 2025."));
  EXPECT_FALSE(screen->button(QStringLiteral("Wydruk"))->isEnabled());
}

TEST_F(FarmSummaryScreenTest, ClickingAFieldsBarMakesItTheCurrentField) {
  AddPlanned(QStringLiteral("1"), 120, 100, 50);
  AddPlanned(QStringLiteral("2"), 80, 150, 180);
  AddPlanned(QStringLiteral("3"), 60, 150, 0);
  auto screen = Open();
  ctx.fields.setCurrentRow(0);
  SummaryChartView* view = screen->chart(0);
  // The middle of field 2's planned-dose bar (the left one of its pair).
  const QPointF inChart = view->chart()->mapToPosition(QPointF(0.85, 40), view->bars());
  const QPoint at = view->mapFromScene(view->chart()->mapToScene(inChart));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(ctx.fields.text(QStringLiteral("nr_pola")), QStringLiteral("2"));
}

TEST_F(FarmSummaryScreenTest, FollowsTheFieldSession) {
  AddField(QStringLiteral("Kowalski"), QStringLiteral("1"));
  auto screen = Open();
  EXPECT_EQ(Values(Set(*screen, 0, 0)), QList<qreal>{0});
  EXPECT_EQ(Total(*screen, "Pola nieprzeliczone (bez słupków na wykresach, poza sumami):"), QStringLiteral("1"));

  // "Zapisz" of the field computes its plan: the summary shows it.
  ctx.fields.setCurrentRow(0);
  ASSERT_TRUE(ctx.saveCurrentField());
  const double dose = Scalar(QStringLiteral("SELECT nawoz_oblicz_dawka FROM vesk_plan_nawoz_azot")).toDouble();
  ASSERT_GT(dose, 0);
  EXPECT_EQ(Values(Set(*screen, 0, 0)), QList<qreal>{dose});
  EXPECT_EQ(Total(*screen, "Pola nieprzeliczone (bez słupków na wykresach, poza sumami):"), QStringLiteral("brak"));

  // Another year without fields.
  ctx.state.setRok(QStringLiteral("2026"));
  EXPECT_EQ(screen->noFieldsLabel()->text(), U("Brak pól w roku 2026."));
  EXPECT_FALSE(screen->showsCharts());
}

TEST_F(FarmSummaryScreenTest, ManyFieldsGoOnPagesWithTheSameAxes) {
  for (int i = 1; i <= 45; ++i) AddPlanned(QString::number(i).rightJustified(2, '0'), i * 4, 150, i == 44 ? 200 : 10);
  auto screen = Open();
  EXPECT_EQ(screen->pageCount(), 2);
  const ChartAxis first = screen->chart(1)->data().axis;
  EXPECT_EQ(screen->chart(1)->data().categories.size(), 40);

  Click(screen.get(), U("Następne pola"));
  EXPECT_EQ(screen->page(), 1);
  EXPECT_EQ(screen->chart(1)->data().categories.size(), 5);
  EXPECT_EQ(Set(*screen, 1, 0)->count(), 40);  // the last page keeps the bars' width
  EXPECT_EQ(Set(*screen, 1, 0)->selectedBars(), QList<int>{3});  // field 44
  EXPECT_EQ(screen->chart(1)->data().axis.max, first.max);
  EXPECT_FALSE(screen->button(U("Następne pola"))->isEnabled());

  // Another screen chooses field 3: its page is shown.
  ASSERT_TRUE(ctx.fields.locate(QStringLiteral("nr_pola"), QStringLiteral("03")));
  EXPECT_EQ(screen->page(), 0);
}
