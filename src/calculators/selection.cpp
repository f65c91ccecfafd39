/*
 * Fertiliser selection. It sums the field plan's doses times crop areas into a farm requirement,
 * keeps a purchase list of picked fertilisers in vesk_nawozy_dobor for each year and farmer, and
 * sums the nutrients those picks supply. Field sums go through ExactDecimalSum, so each total is
 * the decimal sum of the numbers as written, rounded once. Pick sums and printout rows use plain
 * doubles. Cells are checked with CheckedCell, and the first refused number stops a sum with a
 * message naming the field or the pick's Lp. AddPick and AddOwnPick open the purchase list
 * themselves when it is not open yet.
 */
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
  // Index n matches SelectionNutrientNames, FertiliserContentColumns and kKgPerUnitExponent.
  static const std::array<QString, kSelNutrientCount> columns{
      QStringLiteral("nawoz_oblicz_dawka"), QStringLiteral("oblicz_dawka_p2o5"), QStringLiteral("oblicz_dawka_k20"),
      QStringLiteral("oblicz_dawka_mgo"),   QStringLiteral("oblicz_dawka_SO4"),  QStringLiteral("oblicz_dawka_CaO")};
  return columns;
}

// Kilograms per unit of each stored dose: lime is kept in t CaO/ha.
constexpr std::array<int, kSelNutrientCount> kKgPerUnitExponent{0, 0, 0, 0, 0, 3};

// A sum of non-negative products of decimals, kept digit by digit, so that it is the sum of the
// numbers as written (4,5 × 2,1 is 9,45, not the binary neighbour) and is rounded only once.
// Each factor is taken to the 15 significant digits every number is shown with.
class ExactDecimalSum {
  __extension__ using Wide = unsigned __int128;  // holds a product of two 15-digit mantissas

 public:
  // Adds a × b × 10^shift. Both factors are finite and not negative.
  void addProduct(double a, double b, int shift) {
    // A zero factor adds nothing and is skipped.
    if (a == 0 || b == 0) return;
    const auto [ma, ea] = Decimal(a);
    const auto [mb, eb] = Decimal(b);
    // Each mantissa is below 10^15, so the product is below 10^30 and fits in 128 bits.
    Wide m = static_cast<Wide>(ma) * mb;
    // Example: 4,5 is 450000000000000 × 10^-14 and 2,1 is 210000000000000 × 10^-14. Their product,
    // 945 × 10^26 × 10^-28, is 9,45. The digit for 10^k is stored at index k + kLowest.
    int position = ea + eb + shift + kLowest;  // index of the product's last digit
    while (m != 0) {
      add(position++, static_cast<int>(m % 10));
      m /= 10;
    }
  }
  // The sum rounded to a whole number, halves to even.
  double rounded() const {
    double whole = 0;
    // Builds the whole part from the top digit down to index kLowest, which holds the units.
    for (int i = kDigits - 1; i >= kLowest; --i) whole = whole * 10 + digits_[i];
    const int tenths = digits_[kLowest - 1];
    bool below = false;  // anything after the tenths
    for (int i = 0; i < kLowest - 1 && !below; ++i) below = digits_[i] != 0;
    // Example: 2,5 rounds to 2 and 3,5 to 4, towards the even units digit. 2,51 rounds to 3,
    // because a digit below the tenths is set.
    const bool up = tenths > 5 || (tenths == 5 && (below || digits_[kLowest] % 2 == 1));
    return whole + (up ? 1 : 0);
  }

 private:
  // 15 significant digits: mantissa and the power of ten of its last digit.
  static std::pair<quint64, int> Decimal(double v) {
    // Example: 0,1 gives "1.00000000000000e-01", so the mantissa is 100000000000000 and the
    // exponent is -1 - 14 = -15.
    const QString e = QString::number(v, 'e', 14);  // d.dddddddddddddde±x
    const int mark = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(mark);
    digits.remove(QLatin1Char('.'));
    return {digits.toULongLong(), e.mid(mark + 1).toInt() - 14};
  }
  void add(int position, int digit) {
    // Adds one digit at its position and carries upward until no carry remains.
    for (int i = position; digit != 0; ++i) {
      const int d = digits_[i] + digit;
      digits_[i] = static_cast<quint8>(d % 10);
      digit = d / 10;
    }
  }
  // Digits from 10^-700 (a product of the smallest doubles) up to 10^40.
  static constexpr int kLowest = 700;
  static constexpr int kDigits = kLowest + 40;
  std::array<quint8, kDigits + 1> digits_{};
};

// Sums the rows of an open field list.
Requirement SumFields(const Dataset& fields) {
  Requirement r;
  std::array<ExactDecimalSum, kSelNutrientCount> sums;
  const int areaColumn = fields.columnIndex(QStringLiteral("powierz_uprawy"));
  for (int row = 0; row < fields.rowCount(); ++row) {
    try {
      const double area = CheckedCell(kFieldTable, QStringLiteral("powierz_uprawy"), fields.valueAt(row, areaColumn),
                                      kFieldTable);
      for (int n = 0; n < kSelNutrientCount; ++n) {
        const QString& column = FieldDoseColumns()[n];
        const double dose = CheckedCell(kFieldTable, column, fields.valueAt(row, fields.columnIndex(column)), kFieldTable);
        // The dose times the area, scaled by 10^3 for lime so that t CaO/ha becomes kilograms. For
        // example, 1,5 t/ha on 2 ha adds 3000.
        sums[n].addProduct(dose, area, kKgPerUnitExponent[n]);
      }
    } catch (const RefusedNumber& refused) {
      const QString nrPola = fields.textAt(row, fields.columnIndex(QStringLiteral("nr_pola")));
      r.message = QStringLiteral("Nie obliczono zapotrzebowania: pole „%1”, %2").arg(nrPola, refused.reason);
      return r;
    }
  }
  // kg and fieldCount are filled only after every row has been summed.
  for (int n = 0; n < kSelNutrientCount; ++n) r.kg[n] = sums[n].rounded();
  r.fieldCount = fields.rowCount();
  return r;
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
  // A closed or empty list gives kNoFieldListMessage. RequirementOfFarm, by contrast, sums no rows
  // into zeros.
  if (!fields.isOpen() || fields.isEmpty()) {
    Requirement r;
    r.message = kNoFieldListMessage;
    return r;
  }
  return SumFields(fields);
}

Requirement RequirementOfFarm(const QString& rok, const QString& rolnik) {
  Dataset fields;
  // Sums every field of the year and farmer, not only those a screen's list shows.
  fields.setSql(QStringLiteral("SELECT * FROM vesk_plan_nawoz_azot WHERE Rok=? AND Rolnik=? ORDER BY Id"), {rok, rolnik});
  fields.open();
  return SumFields(fields);
}

QString RequirementHeading(const QString& rok, const QString& rolnik) {
  return QStringLiteral("Zapotrzebowanie gospodarstwa „%1” — wszystkie pola roku %2").arg(rolnik, rok);
}

QHash<QString, QString> SelectionReportVariables(const Requirement& requirement, const PickSums& sums) {
  QHash<QString, QString> v;
  for (int n = 0; n < kSelNutrientCount; ++n) {
    const QString& name = SelectionNutrientNames()[n];
    // A requirement that stopped prints blank, and so does a nutrient that no pick supplied.
    v.insert(QStringLiteral("x_zapotrzebowanie_") + name, requirement.ok() ? RealToText(requirement.kg[n]) : QString());
    v.insert(QStringLiteral("x_suma_") + name, sums.kg[n] ? RealToText(*sums.kg[n]) : QString());
  }
  return v;
}

void OpenFertiliserList(Dataset& fertilisers, FertiliserFilter filter) {
  fertilisers.clearSql();
  fertilisers.addLine(QStringLiteral("SELECT * FROM vesk_nawozy"));
  // Both filters need a positive content, so a NULL content is left out as well.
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
  // Ends on the last row by lp, the pick numbered most recently.
  picks.last();
}

std::optional<QVariant> MassOfText(const QString& text, QString* why) {
  const QString t = text.trimmed();
  // An empty text gives a null QVariant, which is accepted. std::nullopt means the text was
  // refused, and why is then set.
  if (t.isEmpty()) return QVariant();
  const std::optional<double> v = TextToReal(t);
  // Refused when the text is not a number, is not whole, or is beyond kLargestNumber; any
  // fractional mass fails the floor test.
  if (!v || !std::isfinite(*v) || *v != std::floor(*v) || std::fabs(*v) > kLargestNumber) {
    if (why) *why = kMassNotWholeMessage;
    return std::nullopt;
  }
  // Wholeness is tested first, so a negative fraction gets kMassNotWholeMessage rather than the
  // negative-mass message.
  if (*v < 0) {
    if (why) *why = QStringLiteral("Masa nie może być ujemna.");
    return std::nullopt;
  }
  return QVariant(qlonglong(*v));
}

namespace {

// A new pick numbered after the picks listed, with the mass, year and farmer.
void AppendPick(Dataset& picks, const QVariant& mass, const QString& rok, const QString& rolnik) {
  // lp is one past the number of rows listed, for example 4 after three picks. It is not taken
  // from the highest lp stored.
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
  // Opens the year and farmer's list if needed, so the first pick also loads the earlier ones.
  if (!picks.isOpen()) OpenPurchaseList(picks, rok, rolnik);
  AppendPick(picks, mass, rok, rolnik);
  // Name, type and the six contents are copied from the fertiliser row the list stands on.
  // SumPicks then reads them from the pick row itself.
  for (const char* column : {"nawoz_nazwa", "nawoz_typ"})
    picks.setValue(QLatin1String(column), fertilisers.value(QLatin1String(column)));
  for (const QString& column : FertiliserContentColumns()) picks.setValue(column, fertilisers.value(column));
  picks.post();
}

void AddOwnPick(Dataset& picks, const QVariant& mass, const QString& rok, const QString& rolnik) {
  if (!picks.isOpen()) OpenPurchaseList(picks, rok, rolnik);
  AppendPick(picks, mass, rok, rolnik);
  picks.post();
  // The row is left in edit mode after posting, so its remaining cells can be filled in.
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
        // A NULL content leaves that nutrient untouched, so a nutrient that no pick contains stays
        // empty rather than 0.
        if (content.isNull()) continue;
        // Mass times percent: for example, 200 kg of a fertiliser with 34 % adds 68 kg.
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
  // The kg columns follow all the stored columns and are named after the content column plus
  // "_kg", for example azot_kg.
  for (const QString& c : FertiliserContentColumns()) columns << c + QStringLiteral("_kg");
  auto rows = std::make_shared<TableReportDataset>(columns);
  const int massColumn = picks.columnIndex(QStringLiteral("Ilosc"));
  for (int row = 0; row < picks.rowCount(); ++row) {
    QStringList values;
    for (int c = 0; c < picks.columns().size(); ++c) values << picks.textAt(row, c);
    const QVariant mass = picks.valueAt(row, massColumn);
    // Unlike SumPicks, a refused number here only leaves that kg cell blank; it does not stop the
    // rows.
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
  // Any edit in progress is cancelled before the rows are deleted.
  picks.cancel();
  {
    Transaction tx;
    const int idColumn = picks.columnIndex(QStringLiteral("Id"));
    // Deletes by Id only the rows this list holds, all in one transaction. refresh then reloads
    // the list.
    for (int row = 0; row < picks.rowCount(); ++row)
      Exec(QStringLiteral("DELETE FROM vesk_nawozy_dobor WHERE Id=?"), {picks.valueAt(row, idColumn)});
    tx.commit();
  }
  picks.refresh();
}

}  // namespace ravelta
