#pragma once
// "Kalkulator kosztów wapnowania": what a liming costs per hectare and per field, and
// the one parameter set of its inputs kept in vesk_koszty_wapn.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace ravelta {

// One input of the parameter set: its line, its stored name, the default the set is created
// with, and its name on the command line (empty for "forma", which computes nothing).
struct LimeCostParameter {
  int lp;
  QString parametr;
  QString defaultValue;
  QString cliName;
};
// The fourteen parameters in line order.
const QList<LimeCostParameter>& LimeCostParameters();

// "Forma" (stored and reloaded only) and "Uprawiana roślina" with the selling price each sets.
const QStringList& LimeForms();
const QStringList& LimeCrops();
// The selling price a crop sets ("burak cukrowy" and "inna" leave it: nothing).
std::optional<QString> CropSellingPrice(const QString& crop);

// The screen's texts and choices. The defaults are the screen as it opens.
struct LimeCostInputs {
  QString dawka;              // t CaO/ha
  QString cao;                // % CaO
  QString cena;               // zł/t
  QString lata;               // years between limings
  QString kosztUslugi;        // zł/ha, contractor
  QString zuzyciePaliwa;      // l/ha
  QString cenaOleju;          // zł/l
  QString moc;                // tractor power in the chosen unit
  QString czasRozsiewu;       // h/ha
  QString cenaRozsiewacza;    // zł
  QString cenaCiagnika;       // zł
  QString cenaSprzedazy;      // zł/t of the main crop
  QString powierzchnia;       // ha, the liming-dose screen's field area
  bool kosztyRozsiewu = false;  // "Czy uwzględnić koszty rozsiewu": tak
  bool uslugowo = true;         // "Sposób rozsiewu": usługowo (else samodzielnie)
  bool tylkoPaliwo = true;      // "Czy uwzględnić koszty amortyzacji": koszty paliwa (else całkowite)
  bool mocWKm = true;           // "Rodzaj jedn. mocy ciągnika": KM (else kW)
  bool nieZnam = true;          // fuel consumption not known: computed from the power
};

// "Oblicz" first rewrites some fields: a "." becomes "," in the dose, CaO content, price,
// service cost, diesel price, spreading time and selling price, and an empty selling price
// becomes "0", as does an empty service cost for a contractor and an empty diesel price for own
// spreading (a field that takes no part keeps its text). The screen shows the rewritten texts.
LimeCostInputs NormalizedLimeCostInputs(LimeCostInputs in);

// What "Oblicz" shows, each result once it has been reached. Per-field results use the area.
struct LimeCostResult {
  std::optional<QString> ilosc;              // "Ilość", t/ha
  std::optional<QString> mocKw;              // power in kW
  std::optional<QString> kosztRozsiewacza;   // zł/h
  std::optional<QString> kosztCiagnika;      // zł/h
  // x_koszt1 ... x_koszt8: total fertiliser cost, yearly fertiliser cost, yearly treatment
  // cost, yield equivalent; each per ha then per field.
  std::array<std::optional<QString>, 8> koszt;
  // The caption of the field that stopped the computation (not a number, or a zero divisor);
  // empty when it ran to the end.
  QString stoppedAt;
  QString message() const;  // "Nieprawidłowa wartość w polu: <caption>", empty when it ran through
};

// The caption of the CaO dose on the cost screen, as a stop names it.
inline const QString kLimeCostDoseCaption = QStringLiteral("Zalecana przez Ravelta dawka tlenku wapnia (CaO)");

// "Oblicz" on normalized inputs (NormalizedLimeCostInputs). Reads no database. The fertiliser
// data is always read; the service cost only for a contractor; the machine data (power, prices,
// fuel, diesel price, spreading time) only for own spreading, else the power in kW and the two
// hourly costs are shown where their data is there and left empty where it is not. A field that
// is not a number, a zero divisor, or a result that is not a finite number stops at its field.
LimeCostResult CalculateLimeCost(const LimeCostInputs& in);

// The parameter set as stored: (parametr, wartosc) in rolnik and line order. An empty table is
// first filled with the fourteen defaults under `rolnik`, in one transaction. Throws DbError.
QList<std::pair<QString, QString>> LoadLimeCostParameters(const QString& rolnik);
// "Zapisz dane wejściowe": every stored row whose parametr has a non-empty text in `texts`
// takes that text (the set is created first when the table is empty). Throws DbError.
void SaveLimeCostParameters(const QString& rolnik, const QList<std::pair<QString, QString>>& texts);

// A stored parameter or price as the screen shows and "Oblicz" reads it: decimal comma.
QString PointToComma(QString text);

}  // namespace ravelta
