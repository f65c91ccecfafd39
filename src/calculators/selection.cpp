#include "calculators/selection.h"

#include <QSqlQuery>
#include <cmath>

#include "reports/report_dataset.h"
#include "store/checked_number.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"

namespace ravelta {
namespace {

const QString kFieldTable = QStringLiteral("vesk_plan_nawoz_azot");
const QString kPickTable = QStringLiteral("vesk_nawozy_dobor");

// The field plan's dose per ha of each nutrient.
const std::array<QString, kSelNutrientCount>& FieldDoseColumns() {
  static const std::array<QString, kSelNutrientCount> columns{
      QStringLiteral("nawoz_oblicz_dawka"), QStringLiteral("oblicz_dawka_p2o5"), QStringLiteral("oblicz_dawka_k20"),
      QStringLiteral("oblicz_dawka_mgo"),   QStringLiteral("oblicz_dawka_SO4"),  QStringLiteral("oblicz_dawka_CaO")};
  return columns;
}

}  // namespace

const std::array<QString, kSelNutrientCount>& SelectionNutrientNames() {
  static const std::array<QString, kSelNutrientCount> names{QStringLiteral("n"),   QStringLiteral("p2o5"),
                                                            QStringLiteral("k2o"), QStringLiteral("mgo"),
                                                            QStringLiteral("s"),   QStringLiteral("cao")};
  return names;
}

const std::array<QString, kSelNutrientCount>& FertiliserContentColumns() {
  static const std::array<QString, kSelNutrientCount> columns{QStringLiteral("azot"),   QStringLiteral("fosfor"),
                                                              QStringLiteral("potas"),  QStringLiteral("magnez"),
                                                              QStringLiteral("siarka"), QStringLiteral("wapn")};
  return columns;
}

Requirement RequirementOfFields(const Dataset& fields) {
  Requirement r;
  if (!fields.isOpen() || fields.isEmpty()) {
    r.message = kNoFieldListMessage;
    return r;
  }
  std::array<double, kSelNutrientCount> sums{};
  const int areaColumn = fields.columnIndex(QStringLiteral("powierz_uprawy"));
  for (int row = 0; row < fields.rowCount(); ++row) {
    try {
      const double area = CheckedCell(kFieldTable, QStringLiteral("powierz_uprawy"), fields.valueAt(row, areaColumn),
                                      kFieldTable);
      for (int n = 0; n < kSelNutrientCount; ++n) {
        const QString& column = FieldDoseColumns()[n];
        sums[n] += CheckedCell(kFieldTable, column, fields.valueAt(row, fields.columnIndex(column)), kFieldTable) * area;
      }
    } catch (const RefusedNumber& refused) {
      const QString nrPola = fields.textAt(row, fields.columnIndex(QStringLiteral("nr_pola")));
      r.message = QStringLiteral("Nie obliczono zapotrzebowania: pole „%1”, %2").arg(nrPola, refused.reason);
      return r;
    }
  }
  for (int n = 0; n < kSelNutrientCount; ++n) r.kg[n] = Round(sums[n]) + 0.0;  // no -0
  return r;
}

void OpenFertiliserList(Dataset& fertilisers, FertiliserFilter filter) {
  fertilisers.clearSql();
  fertilisers.addLine(QStringLiteral("SELECT * FROM vesk_nawozy"));
  if (filter == FertiliserFilter::Sulphur) fertilisers.addLine(QStringLiteral("WHERE ((siarka>0) and (siarka is not null))"));
  if (filter == FertiliserFilter::Calcium) fertilisers.addLine(QStringLiteral("WHERE ((wapn>0) and (wapn is not null))"));
  fertilisers.addLine(QStringLiteral("ORDER BY nawoz_nazwa"));
  fertilisers.open();
  fertilisers.first();
}

void OpenPurchaseList(Dataset& picks, const QString& rok, const QString& rolnik) {
  picks.clearSql();
  picks.addLine(QStringLiteral("SELECT * "));
  picks.addLine(QStringLiteral("FROM vesk_nawozy_dobor"));
  picks.addLine(QStringLiteral("WHERE Rok=?"));
  picks.addLine(QStringLiteral("and Rolnik=?"));
  picks.addLine(QStringLiteral("ORDER BY lp"));
  picks.setValues({rok, rolnik});
  picks.open();
  picks.last();
}

std::optional<QVariant> MassOfText(const QString& text, QString* why) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QVariant();
  const std::optional<double> v = TextToReal(t);
  if (!v || !std::isfinite(*v) || *v != std::floor(*v) || std::fabs(*v) > kLargestNumber) {
    if (why) *why = kMassNotWholeMessage;
    return std::nullopt;
  }
  if (*v < 0) {
    if (why) *why = QStringLiteral("Masa nie może być ujemna.");
    return std::nullopt;
  }
  return QVariant(qlonglong(*v));
}

namespace {

// A new pick numbered after the picks listed, with the mass, year and farmer.
void AppendPick(Dataset& picks, const QVariant& mass, const QString& rok, const QString& rolnik) {
  const int lp = picks.rowCount() + 1;
  picks.append();
  picks.setValue(QStringLiteral("lp"), lp);
  picks.setValue(QStringLiteral("Ilosc"), mass);
  picks.setText(QStringLiteral("rok"), rok);
  picks.setValue(QStringLiteral("rolnik"), rolnik);
}

}  // namespace

void AddPick(Dataset& picks, const Dataset& fertilisers, const QVariant& mass, const QString& rok,
             const QString& rolnik) {
  if (!picks.isOpen()) OpenPurchaseList(picks, rok, rolnik);
  AppendPick(picks, mass, rok, rolnik);
  for (const char* column : {"nawoz_nazwa", "nawoz_typ"})
    picks.setValue(QLatin1String(column), fertilisers.value(QLatin1String(column)));
  for (const QString& column : FertiliserContentColumns()) picks.setValue(column, fertilisers.value(column));
  picks.post();
}

void AddOwnPick(Dataset& picks, const QVariant& mass, const QString& rok, const QString& rolnik) {
  if (!picks.isOpen()) OpenPurchaseList(picks, rok, rolnik);
  AppendPick(picks, mass, rok, rolnik);
  picks.post();
  picks.edit();
}

PickSums SumPicks(const QString& rok, const QString& rolnik) {
  PickSums sums;
  QSqlQuery q = Exec(QStringLiteral("SELECT lp, Ilosc, azot, fosfor, potas, magnez, siarka, wapn FROM vesk_nawozy_dobor "
                                    "WHERE Rok=? and Rolnik=? ORDER BY Id"),
                     {rok, rolnik});
  std::array<std::optional<double>, kSelNutrientCount> kg{};
  while (q.next()) {
    const QVariant mass = q.value(1);
    if (mass.isNull()) continue;  // a pick without a mass adds nothing
    try {
      const double m = CheckedCell(kPickTable, QStringLiteral("Ilosc"), mass, kPickTable);
      for (int n = 0; n < kSelNutrientCount; ++n) {
        const QVariant content = q.value(2 + n);
        if (content.isNull()) continue;
        kg[n] = kg[n].value_or(0.0) + m * CheckedCell(kPickTable, FertiliserContentColumns()[n], content, kPickTable) / 100;
      }
    } catch (const RefusedNumber& refused) {
      sums.message = QStringLiteral("Nie obliczono sum: pozycja Lp. %1, %2").arg(q.value(0).toString(), refused.reason);
      return sums;
    }
  }
  sums.kg = kg;
  return sums;
}

std::shared_ptr<TableReportDataset> PurchaseReportRows(const Dataset& picks) {
  QStringList columns = picks.columns();
  for (const QString& c : FertiliserContentColumns()) columns << c + QStringLiteral("_kg");
  auto rows = std::make_shared<TableReportDataset>(columns);
  const int massColumn = picks.columnIndex(QStringLiteral("Ilosc"));
  for (int row = 0; row < picks.rowCount(); ++row) {
    QStringList values;
    for (int c = 0; c < picks.columns().size(); ++c) values << picks.textAt(row, c);
    const QVariant mass = picks.valueAt(row, massColumn);
    const std::optional<double> m = mass.isNull() ? std::nullopt : CheckedNumber(mass, NumberRule::WholeCount);
    for (const QString& c : FertiliserContentColumns()) {
      const QVariant content = picks.valueAt(row, picks.columnIndex(c));
      const std::optional<double> v = content.isNull() ? std::nullopt : CheckedNumber(content, NumberRule::NonNegative);
      values << (m && v ? RealToText(*m * *v / 100) : QString());
    }
    rows->addRow(values);
  }
  return rows;
}

void RemoveAllPicks(Dataset& picks) {
  if (!picks.isOpen()) return;
  picks.cancel();
  {
    Transaction tx;
    const int idColumn = picks.columnIndex(QStringLiteral("Id"));
    for (int row = 0; row < picks.rowCount(); ++row)
      Exec(QStringLiteral("DELETE FROM vesk_nawozy_dobor WHERE Id=?"), {picks.valueAt(row, idColumn)});
    tx.commit();
  }
  picks.refresh();
}

}  // namespace ravelta
