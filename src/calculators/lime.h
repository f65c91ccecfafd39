#pragma once
// "Wapnowanie": the recommended calcium-oxide dose of a field from the reference tables
// (arable land by soil category and pH, permanent grassland by pH and carbon class) and the
// dose of a liming fertiliser per hectare and per field.
#include <QHash>
#include <QString>
#include <QStringList>

#include "calculators/lime_cost.h"

namespace ravelta {

// "Kategoria agronomiczna gleby": the four arable categories.
const QStringList& LimeSoilCategories();
// Arable "Odczyn gleby (pHKCl)": "<=3,8", "3,9" ... "6,2", ">=6,3" (26 entries).
const QStringList& LimeArablePh();
// "Zawartość C w glebie (%)".
const QStringList& LimeCarbonClasses();

// What the user typed and chose, as texts (the names are the printout's variables).
struct LimeInputs {
  QString x_nr_dzialki, x_nr_pola;
  QString x_powierzchnia;   // ha
  QString x_zawartosc_cao;  // % CaO of the fertiliser
  QString x_kat_gleby;      // an entry of LimeSoilCategories() or empty
  QString x_odczyn;         // an entry of LimeArablePh() or empty
  QString x_odczyn_tuz;     // grassland pH as the pick list shows it ("4,6") or empty
  QString x_zawartosc_C_tuz;  // an entry of LimeCarbonClasses() or empty
};

// The eight results as the screen shows them; empty where there is nothing to show.
struct LimeResult {
  QString x_dawka_cao, x_dawka_cao1, x_dawka_cao2;  // t CaO/ha, arable
  QString x_dawka_nawozu, x_dawka_nawozu_pole;      // t/ha, t per field, arable
  QString x_dawka_wapna_tuz;                        // t CaO/ha, grassland
  QString x_dawka_nawozu_tuz, x_dawka_nawozu_pole_tuz;
};

inline const QString kLimeContentCaption = QStringLiteral("Zawartość CaO w nawozie (%)");

// The reference lookup of the arable dose: category key (its first character) and pH key
// ("<=3,8" -> "3.8"), raised to the lowest pH the category's table starts at.
QString LimeCategoryKey(const QString& category);
QString LimeArablePhKey(const QString& category, const QString& ph);

// "Oblicz" of "Wapnowanie" on the open database. An area that is not a number counts as 0; a
// reference row that is not there leaves its dose empty. A content that is not a number (or gives doses
// that are not finite numbers) leaves the fertiliser doses empty and `message` says
// "Nieprawidłowa wartość w polu: Zawartość CaO w nawozie (%)"; else `message` is emptied.
LimeResult CalculateLime(const LimeInputs& in, QString* message = nullptr);

// Fertiliser per ha and per field from a CaO dose, the fertiliser's CaO content and the area:
// both empty unless dose and content are positive numbers; an area that is not a number
// counts as 0. Doses that would not be finite numbers (a content of 1e-320 %) stay empty too.
struct FertiliserDose {
  QString perHa, perField;
  bool notFinite = false;
};
FertiliserDose LimeFertiliserDose(const QString& doseCao, const QString& contentCao, const QString& area);

// The two printouts: without and with the costs of the liming-cost screen.
inline const QString kLimeTemplate = QStringLiteral("Wapnowanie.fr3");
inline const QString kLimeCostTemplate = QStringLiteral("Wapnowanie_koszt.fr3");
// What the cost screen's results show before it has computed anything.
inline const QString kLimeCostNotComputed = QStringLiteral("0,00");
// What a cost row of the printout says when there is no cost for the figures on the page.
inline const QString kLimeCostNotComputedText = QStringLiteral("nie obliczono");

// The cost rows of the printout with costs: x_koszt1 ... x_koszt8 and the selling price they
// were computed with.
struct LimePrintoutCosts {
  QStringList koszt;      // eight texts
  QString cenaSprzedazy;  // zł/t, as the cost screen shows it
  QString message;        // why the rows say kLimeCostNotComputedText; empty when computed
};
// The costs of the figures on the page: the cost screen's prices, years and spreading choices
// with the page's arable CaO dose, CaO content and area, so that the printout never mixes a new
// dose with the costs of an old one. No dose, or a stop, gives kLimeCostNotComputedText rows.
LimePrintoutCosts LimeCostsOfPage(const LimeInputs& page, const LimeResult& shown, LimeCostInputs costScreen);

// The printout's variables x_...: the inputs and results as shown, and x_koszt1 ... x_koszt8
// from `costs` (kLimeCostNotComputed where it has fewer than eight).
QHash<QString, QString> LimeReportVariables(const LimeInputs& in, const LimeResult& shown, const QStringList& costs);
// The same with the costs of the page, and x_cena_sprzedazy, the price of the yield equivalent.
QHash<QString, QString> LimeReportVariables(const LimeInputs& in, const LimeResult& shown,
                                            const LimePrintoutCosts& costs);

}  // namespace ravelta
