#pragma once
// Micronutrients: for one crop and soil-test method, whether fertilising with B, Cu, Fe, Mn, Zn
// (and Mo on request) is needed, decided by comparing the measured content with a threshold that
// one soil feature selects, and the recommendations for the crop. The result list is the work
// table vesk_naw_mikro_zalec2. No widgets: the screen and `ravelta calc micro` call these.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace ravelta {

// The two soil-test methods, as the radio buttons name them and the tables store them.
inline const QString kMehlich3 = QStringLiteral("Mehlich 3");
inline const QString kHcl1M = QStringLiteral("1 M HCl");

// The elements decided from a measured content, in the order they are decided.
inline const std::array<QString, 5> kMicroElements{QStringLiteral("B"), QStringLiteral("Cu"), QStringLiteral("Fe"),
                                                   QStringLiteral("Mn"), QStringLiteral("Zn")};

// "Kategoria agronomiczna gleby" of this calculator: the four mineral categories and a blank.
const QStringList& MicroSoilCategories();

// The decisions as the result list stores them.
inline const QString kPotrzebne = QStringLiteral("potrzebne");
inline const QString kZbedne = QStringLiteral("zbędne");

inline const QString kNoCropMessage = QStringLiteral("Brak gatunku rośliny");
inline const QString kNoMethodMessage = QStringLiteral("Nie wybrano metody badań");
// Every stop of the calculation on what was typed: a needed feature empty or not a number, a
// feature value no range holds, a content that is not a number.
inline const QString kWrongParametersMessage = QStringLiteral("Nie wpisano poprawnie parametrów do obliczeń.");

// What the user entered, as typed.
struct MicroInputs {
  QString crop;    // "Rodzaj uprawy"
  QString method;  // kMehlich3, kHcl1M or empty
  std::array<QString, 5> contents;  // B, Cu, Fe, Mn, Zn in mg/kg; empty = not examined
  bool molybdenum = false;          // "wybierz" beside Mo
  QString category;                 // as shown, e.g. "3 - średnia"
  QString ph;                       // "Odczyn gleby (pH KCl)"
  QString phosphorus;               // "Zawartość P - Mehlich 3"
  QString corg;                     // "Zawartość Corg."
};

// "Akceptuj": the soil-feature inputs the crop and method need for the elements entered.
struct MicroFeatures {
  bool category = false, ph = false, phosphorus = false, corg = false;
  QString message;  // kNoCropMessage when no crop is chosen (then nothing is needed)
};
MicroFeatures NeededFeatures(const MicroInputs& in);  // throws DbError

// One row of the result list.
struct MicroRow {
  QString crop;  // the crop in the first row of the list only
  QString element;
  QString decision;  // kPotrzebne, kZbedne, or empty on the "lub" row of a second recommendation
  QString way;
  QString recommendation;
  bool operator==(const MicroRow&) const = default;
};

struct MicroResult {
  QVector<MicroRow> rows;  // the rows written, in order
  QString message;         // why the calculation stopped; empty when it ran through
  QString wrong;           // on a stop, the element and the field that is wrong ("Cu: pole „Zawartość Corg.” ...")
  QString fullMessage() const { return wrong.isEmpty() ? message : message + QLatin1Char(' ') + wrong; }
};

// "Oblicz": empties the result list and writes the rows into it. A stop keeps the rows written
// before it. With no crop or no method nothing is emptied or written. Throws DbError.
MicroResult CalculateMicronutrients(const MicroInputs& in);

// "X": empties the result list.
void ClearMicronutrients();

// The printout's variables: x_nr_dzialki, x_nr_pola, x_gatunek_rosliny, x_kat_gleby (as shown),
// x_odczyn, x_zawartosc_P, x_zawartosc_corg (as typed).
QHash<QString, QString> MicroReportVariables(const QString& nrDzialki, const QString& nrPola, const MicroInputs& in);

}  // namespace ravelta
