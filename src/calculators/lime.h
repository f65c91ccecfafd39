#pragma once
// Form14 "Wapnowanie": the recommended calcium-oxide dose of a field from the reference tables
// (arable land by soil category and pH, permanent grassland by pH and carbon class) and the
// dose of a liming fertiliser per hectare and per field.
#include <QHash>
#include <QString>
#include <QStringList>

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

// The reference lookup of the arable dose: category key (its first character) and pH key
// ("<=3,8" -> "3.8"), raised to the lowest pH the category's table starts at.
QString LimeCategoryKey(const QString& category);
QString LimeArablePhKey(const QString& category, const QString& ph);

// "Oblicz" of Form14 on the open database. A text that is not a number leaves the fertiliser
// doses that need it empty; a reference row that is not there leaves its dose empty.
LimeResult CalculateLime(const LimeInputs& in);

// Fertiliser per ha and per field from a CaO dose, the fertiliser's CaO content and the area:
// both empty unless dose and content are positive numbers; an area that is not a number
// counts as 0.
struct FertiliserDose {
  QString perHa, perField;
};
FertiliserDose LimeFertiliserDose(const QString& doseCao, const QString& contentCao, const QString& area);

// The two printouts: without and with the costs of the liming-cost screen.
inline const QString kLimeTemplate = QStringLiteral("Wapnowanie.fr3");
inline const QString kLimeCostTemplate = QStringLiteral("Wapnowanie_koszt.fr3");
// What the cost rows print before the cost screen has computed anything.
inline const QString kLimeCostNotComputed = QStringLiteral("0,00");

// The printout's variables x_...: the inputs and results as shown, and x_koszt1 ... x_koszt8
// from `costs` (kLimeCostNotComputed where it has fewer than eight).
QHash<QString, QString> LimeReportVariables(const LimeInputs& in, const LimeResult& shown, const QStringList& costs);

}  // namespace ravelta
