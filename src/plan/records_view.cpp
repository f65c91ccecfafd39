/*
 * Builds the column sets of the record grid and the plot picker, widens grid columns so headers
 * and dates fit, fills the five plan-check fields, and picks a combo entry by a typed letter. The
 * helpers are free functions that touch only the widgets passed in. ShowPlanCheck clears every
 * field before it writes, so a missing check leaves all five empty.
 */
#include "plan/records_view.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <algorithm>

#include "farm/farms.h"
#include "store/numbers.h"

namespace ravelta {
namespace {

void SetRed(QLineEdit* e, bool red) {
  QPalette p = e->palette();
  // Red when asked; otherwise the style's standard text colour, so a field that was red goes back
  // rather than staying red.
  p.setColor(QPalette::Text, red ? QColor(0xFF, 0, 0) : e->style()->standardPalette().color(QPalette::Text));
  e->setPalette(p);
}

QString Number(const std::optional<double>& v) { return v ? RealToText(*v) : QString(); }

}  // namespace

QVector<GridColumn> RecordGridColumns() {
  return {{QStringLiteral("data"), QStringLiteral("Data"), 65},
          {QStringLiteral("nr_pola"), QStringLiteral("Pole"), 40},
          {QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 58},
          {QStringLiteral("rodzaj_uprawy"), QStringLiteral("Rodzaj uprawy"), 90},
          {QStringLiteral("powierz_uprawy"), QStringLiteral("Pow."), 45},
          {QStringLiteral("powierz_zastos"), QStringLiteral("Pow.naw."), 50},
          {QStringLiteral("rodzaj_nawozu"), QStringLiteral("Rodzaj nawozu"), 90},
          {QStringLiteral("dawka_nawozu_ha"), QStringLiteral("Dawka N kg/ha"), 80},
          {QStringLiteral("dawka_nawozu_pow"), QStringLiteral("Dawka N kg/pole"), 90},
          {QStringLiteral("rok_zbioru"), QStringLiteral("Rok zbioru"), 60},
          {QStringLiteral("rolnik"), QStringLiteral("Rolnik"), 100}};
}

QVector<GridColumn> PlotPickerColumns() {
  return {{QStringLiteral("nr_dzialki"), QStringLiteral("Nr działki"), 120},
          {QStringLiteral("nr_pola"), QStringLiteral("Nr pola"), 80},
          {QStringLiteral("gatunek_rosliny"), QStringLiteral("Gatunek rośliny"), 120},
          {QStringLiteral("powierz_uprawy"), QStringLiteral("Powierz. uprawy"), 80}};
}

void FitGridHeaders(QTableView* grid, const DatasetModel* model) {
  const QFontMetrics fm(grid->font());
  // Room for a full date in the grid's font plus 12 pixels; a column whose name starts with "data"
  // gets at least this.
  const int date = fm.horizontalAdvance(QStringLiteral("0000-00-00")) + 12;
  for (int c = 0; c < model->gridColumns().size(); ++c) {
    const GridColumn& col = model->gridColumns()[c];
    // The larger of the set width and the header text plus 16 pixels: a header 70 px wide in a
    // 45-wide column gives 86.
    int width = std::max(col.width, fm.horizontalAdvance(col.header) + 16);
    if (col.column.startsWith(QLatin1String("data"))) width = std::max(width, date);
    grid->setColumnWidth(c, width);
  }
}

void ShowPlanCheck(const PlanCheckFields& fields, const std::optional<PlanCheck>& check) {
  for (QLineEdit* e : {fields.applied, fields.mineral, fields.other, fields.planned, fields.maximum}) e->clear();
  // Both turn red only when a check exists and exceeded() holds; with no check they take the
  // normal colour again.
  SetRed(fields.applied, check && check->exceeded());
  SetRed(fields.mineral, check && check->exceeded());
  if (!check) return;
  fields.applied->setText(RealToText(check->applied()));
  fields.mineral->setText(RealToText(check->appliedMineral));
  fields.other->setText(RealToText(check->appliedOther));
  // Planned and maximum are optional; a missing one shows as empty text through Number.
  fields.planned->setText(Number(check->planned));
  fields.maximum->setText(Number(check->maximum));
}

bool ChooseByLetter(QComboBox* combo, QChar typed) {
  QStringList entries;
  for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
  // The entry texts are searched for the typed letter from index 0; a negative index means no
  // entry matched.
  const int index = KeyboardChoice(entries, typed, 0);
  if (index < 0) return false;
  combo->setCurrentIndex(index);
  // setCurrentIndex does not emit textActivated, so it is emitted here to reach whatever listens
  // for a user's choice.
  emit combo->textActivated(combo->currentText());
  combo->showPopup();
  return true;
}

}  // namespace ravelta
