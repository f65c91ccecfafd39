/*
 * Turns the reference tables into liming figures. CalculateLime looks up the arable CaO dose by
 * category and pH key, and the grassland dose by pH and carbon class. It checks the fertiliser's
 * CaO content and converts both doses into fertiliser per hectare and per field through
 * LimeFertiliserDose. LimeCostsOfPage lays the page's dose, content and area over the cost
 * screen's inputs before costing them. LimeReportVariables flattens inputs, results and costs into
 * the printout's name-to-text table.
 */
#include "calculators/lime.h"

#include <QSqlQuery>
#include <cmath>

#include "plan/field_plan.h"
#include "store/checked_number.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"

namespace ravelta {
namespace {

// The arable table starts at pH 3.8 for categories 1 and 2 and at 3.9 for 3 and 4; a lower
// (or no) pH is looked up as that lowest one. Keys compare as texts, character by character.
// A typed number (decimal comma or point); anything else, and a negative number, counts as 0.
double Typed(const QString& text) { return CheckedNumber(text, NumberRule::NonNegative).value_or(0); }

}  // namespace

// Only the leading digit of an entry is used as the lookup key.
const QStringList& LimeSoilCategories() {
  static const QStringList list{QStringLiteral("1 - bardzo lekka"), QStringLiteral("2 - lekka"),
                                QStringLiteral("3 - średnia"), QStringLiteral("4 - ciężka")};
  return list;
}

// Built once: "<=3,8", then 3,9 through 6,2 from tenths 39 to 62, then ">=6,3"; 26 entries.
const QStringList& LimeArablePh() {
  static const QStringList list = [] {
    QStringList l{QStringLiteral("<=3,8")};
    for (int tenths = 39; tenths <= 62; ++tenths) l << RealToText(tenths / 10.0);
    l << QStringLiteral(">=6,3");
    return l;
  }();
  return list;
}

const QStringList& LimeCarbonClasses() {
  static const QStringList list{QStringLiteral("< 2,5"), QStringLiteral("2,6-5,0"), QStringLiteral("5,1-10,0"),
                                QStringLiteral("> 10")};
  return list;
}

// "3 - średnia" gives "3"; an empty category gives an empty key.
QString LimeCategoryKey(const QString& category) { return category.left(1); }

// "<=3,8" becomes "3,8" and ">=6,3" becomes "6,3"; the stripped text then goes with the category
// key to the two-argument LimeArablePh.
QString LimeArablePhKey(const QString& category, const QString& ph) {
  QString key = ph;
  key.remove(QStringLiteral("<=")).remove(QStringLiteral(">="));
  return LimeArablePh(LimeCategoryKey(category), key);
}

// Per ha is dose × 100 / content before R2: 2 t CaO/ha at 50 % gives 4. Per field is area × 100 ×
// dose / content, computed on its own: 3 ha gives 12. A zero or non-numeric dose or content gives
// two empty texts with notFinite false. A zero area still gives "0" per field.
FertiliserDose LimeFertiliserDose(const QString& doseCao, const QString& contentCao, const QString& area) {
  const double _dawka = Typed(doseCao);
  const double _corg = Typed(contentCao);
  const double _pow = Typed(area);
  if (_dawka <= 0 || _corg <= 0) return {};
  const double perHa = R2(_dawka * 100 / _corg);
  const double perField = R2(_pow * 100 * _dawka / _corg);
  if (!std::isfinite(perHa) || !std::isfinite(perField)) return {.perHa = {}, .perField = {}, .notFinite = true};
  return {RealToText(perHa), RealToText(perField)};
}

// The message is cleared first, so a caller sees leftovers only from this call. Each lookup uses
// the lowest-Id row, and a missing row leaves its dose empty.
LimeResult CalculateLime(const LimeInputs& in, QString* message) {
  LimeResult r;
  if (message) message->clear();
  QSqlQuery go = Exec(QStringLiteral("Select dawka,dawka1,dawka2 FROM vesk_dawka_wapna_go\nWHERE kat_gleby=?\nAND ph=?\n"
                                     "ORDER BY Id"),
                      {LimeCategoryKey(in.x_kat_gleby), LimeArablePhKey(in.x_kat_gleby, in.x_odczyn)});
  if (go.next()) {
    r.x_dawka_cao = Dataset::ValueToText(go.value(0));
    r.x_dawka_cao1 = Dataset::ValueToText(go.value(1));
    r.x_dawka_cao2 = Dataset::ValueToText(go.value(2));
  }
  QString phTuz = in.x_odczyn_tuz;
  // The grassland pH comes as the pick list shows it ("4,6") and is passed with a point ("4.6"),
  // unlike the arable key.
  phTuz.replace(QLatin1Char(','), QLatin1Char('.'));
  // Two rows share a pH and carbon class in the table: the first one counts.
  QSqlQuery tuz = Exec(QStringLiteral("Select cao FROM vesk_dawka_wapna_tuz\nWHERE ph=?\nAND c=?\nORDER BY Id"),
                       {phTuz, in.x_zawartosc_C_tuz});
  if (tuz.next()) r.x_dawka_wapna_tuz = Dataset::ValueToText(tuz.value(0));

  // An empty content is let through; LimeFertiliserDose then reads it as 0 and leaves the
  // fertiliser doses empty without a message. A bad content returns the reference doses already
  // found.
  const QString wrongContent = QStringLiteral("Nieprawidłowa wartość w polu: ") + kLimeContentCaption;
  if (!in.x_zawartosc_cao.trimmed().isEmpty() && !CheckedNumber(in.x_zawartosc_cao, NumberRule::NonNegative)) {
    if (message) *message = wrongContent;
    return r;
  }
  const FertiliserDose arable = LimeFertiliserDose(r.x_dawka_cao, in.x_zawartosc_cao, in.x_powierzchnia);
  const FertiliserDose grass = LimeFertiliserDose(r.x_dawka_wapna_tuz, in.x_zawartosc_cao, in.x_powierzchnia);
  // If either conversion overflows, none of the four fertiliser doses is filled.
  if (arable.notFinite || grass.notFinite) {
    if (message) *message = wrongContent;
    return r;
  }
  r.x_dawka_nawozu = arable.perHa;
  r.x_dawka_nawozu_pole = arable.perField;
  r.x_dawka_nawozu_tuz = grass.perHa;
  r.x_dawka_nawozu_pole_tuz = grass.perField;
  return r;
}

// costScreen is taken by value, and its dose, content and area are overwritten from the page.
// Every row starts as kLimeCostNotComputedText, and each computed row that has no value keeps that
// text.
LimePrintoutCosts LimeCostsOfPage(const LimeInputs& page, const LimeResult& shown, LimeCostInputs costScreen) {
  costScreen.dawka = shown.x_dawka_cao;
  costScreen.cao = page.x_zawartosc_cao;
  costScreen.powierzchnia = page.x_powierzchnia;
  const LimeCostInputs in = NormalizedLimeCostInputs(costScreen);
  LimePrintoutCosts costs;
  costs.cenaSprzedazy = in.cenaSprzedazy;
  costs.koszt = QStringList(8, kLimeCostNotComputedText);
  if (shown.x_dawka_cao.trimmed().isEmpty()) {
    costs.message = QStringLiteral("Nie obliczono kosztów: brak zalecanej dawki CaO.");
    return costs;
  }
  const LimeCostResult r = CalculateLimeCost(in);
  if (!r.stoppedAt.isEmpty()) {
    costs.message = r.message();
    return costs;
  }
  for (int i = 0; i < 8; ++i) costs.koszt[i] = r.koszt[i].value_or(kLimeCostNotComputedText);
  return costs;
}

QHash<QString, QString> LimeReportVariables(const LimeInputs& in, const LimeResult& shown, const QStringList& costs) {
  QHash<QString, QString> v{{QStringLiteral("x_nr_dzialki"), in.x_nr_dzialki},
                            {QStringLiteral("x_nr_pola"), in.x_nr_pola},
                            {QStringLiteral("x_powierzchnia"), in.x_powierzchnia},
                            {QStringLiteral("x_zawartosc_cao"), in.x_zawartosc_cao},
                            {QStringLiteral("x_kat_gleby"), in.x_kat_gleby},
                            {QStringLiteral("x_odczyn"), in.x_odczyn},
                            {QStringLiteral("x_odczyn_tuz"), in.x_odczyn_tuz},
                            {QStringLiteral("x_zawartosc_C_tuz"), in.x_zawartosc_C_tuz},
                            {QStringLiteral("x_dawka_cao"), shown.x_dawka_cao},
                            {QStringLiteral("x_dawka_cao1"), shown.x_dawka_cao1},
                            {QStringLiteral("x_dawka_cao2"), shown.x_dawka_cao2},
                            {QStringLiteral("x_dawka_nawozu"), shown.x_dawka_nawozu},
                            {QStringLiteral("x_dawka_nawozu_pole"), shown.x_dawka_nawozu_pole},
                            {QStringLiteral("x_dawka_wapna_tuz"), shown.x_dawka_wapna_tuz},
                            {QStringLiteral("x_dawka_nawozu_tuz"), shown.x_dawka_nawozu_tuz},
                            {QStringLiteral("x_dawka_nawozu_pole_tuz"), shown.x_dawka_nawozu_pole_tuz}};
  // Missing entries of a shorter list become kLimeCostNotComputed, "0,00", not the "nie obliczono"
  // text.
  for (int i = 0; i < 8; ++i) v.insert(QStringLiteral("x_koszt%1").arg(i + 1), costs.value(i, kLimeCostNotComputed));
  return v;
}

QHash<QString, QString> LimeReportVariables(const LimeInputs& in, const LimeResult& shown,
                                            const LimePrintoutCosts& costs) {
  QHash<QString, QString> v = LimeReportVariables(in, shown, costs.koszt);
  v.insert(QStringLiteral("x_cena_sprzedazy"), costs.cenaSprzedazy);
  return v;
}

}  // namespace ravelta
