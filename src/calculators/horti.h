#pragma once
// Horticultural recommendations: the doses of N, P2O5, K2O and MgO for a crop of one of five
// groups. Each crop has one row in vesk_ogrodnictwo whose dose columns are slots; the soil test
// chooses a class per nutrient and the class names the slot (or the pair of slots) to show.
// Which class names which slot differs per group: the tables of horti.cpp.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace ravelta {

enum HortiNutrient { kHortiN, kHortiP, kHortiK, kHortiMg };
using HortiTexts = std::array<QString, 4>;  // N, P, K, Mg

// A crop group as the screen offers it, and what choosing it enables and shows.
struct HortiGroup {
  QString caption;  // the choice on the screen, "Rośliny sadownicze"
  QString key;      // vesk_ogrodnictwo.rodzaj, "Sady"
  bool soilCategory = false;
  bool som = false;
  bool nitrogenContent = false;
  bool requirements = false;
  HortiTexts contentUnits;  // unit labels of the contents; the N one only where N is typed
  HortiTexts doseUnits;     // unit labels of the doses the choice sets
  QString contentUnit;      // "mg/l" or "mg/kg", printed beside the P, K and Mg contents
};

// The five groups in the screen's order.
const QList<HortiGroup>& HortiGroups();
// nullptr when the caption is none of the five.
const HortiGroup* HortiGroupByCaption(const QString& caption);

// The entries of "Wymagania" and "Kategoria agron. gleby" (after an empty one on the screen).
const QStringList& HortiRequirements();
const QStringList& HortiSoilCategories();

// The crop list of a group: an empty entry, then the group's crops in the table's order.
// Throws DbError.
QStringList HortiCrops(const HortiGroup& group);

// What the screen holds when "Oblicz" runs: texts as typed or chosen.
struct HortiInputs {
  const HortiGroup* group = nullptr;
  QString crop;
  QString requirements;
  QString soilCategory;
  QString som;
  HortiTexts contents;  // "Zawartość azotu", "fosforu", "potasu", "magnezu"
};

// A nutrient whose class depends on a value or a text that selects none (an SOM between the
// nitrogen classes, a soil category or requirement typed by hand) shows this.
inline const QString kHortiNoClass = QStringLiteral("-");

struct HortiOutcome {
  enum class Stop {
    None,
    Check,   // a check of the inputs refused them: what was shown stays
    Number,  // a content or SOM is not a number: the doses are emptied
  };
  Stop stop = Stop::None;
  QString message;  // why it stopped, as the message box says it
  HortiTexts doses;  // as shown: "100 - 150", "0", "-", ""
  HortiTexts units;  // the dose unit labels after the calculation (the group's when it stopped)
};

// "Oblicz": the checks, the lookup of the crop (its name without surrounding blanks) and the
// class of each nutrient. Reads nothing but vesk_ogrodnictwo and writes nothing.
// Throws DbError.
HortiOutcome CalculateHorti(const HortiInputs& in);

// What the recommendation prints: the plot numbers, the inputs and the doses and units as shown.
struct HortiPrintout {
  QString nrDzialki, nrPola;
  HortiInputs in;
  HortiTexts doses;
  HortiTexts doseUnits;
};
// The printout's variables x_...: requirements, soil category, SOM and N content print "-" when
// empty; x_j1 is the N content's unit where one is typed, x_j2 ... x_j4 the P, K, Mg contents'.
QHash<QString, QString> HortiReportVariables(const HortiPrintout& p);

}  // namespace ravelta
