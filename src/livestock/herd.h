#pragma once
// Livestock production of one farm and year: herd movements turned into livestock units (DJP)
// and the natural fertiliser the animals produce, and the balance of that fertiliser against
// purchases, sales and the doses planned on the fields. No widgets: the livestock screen, the
// farm screens and the command line all call these.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "store/vocabulary.h"

namespace ravelta {

class Dataset;

// The natural-fertiliser kinds (`system_rodzaj`) and the housing systems, as stored.
inline const QString kObornikGlebokaSciolka = QStringLiteral("Obornik z głębokiej ściółki");
inline const QString kObornikPlytkaSciolka = QStringLiteral("Obornik z płytkiej ściółki");
inline const QString kGnojowkaPlytkaSciolka = QStringLiteral("Gnojówka z płytkiej ściółki");
inline const QString kGnojowicaPomiot = QStringLiteral("Gnojowica/pomiot/odchody");

inline const QString kGlebokaSciolka = QStringLiteral("Głęboka ściółka");
inline const QString kPlytkaSciolka = QStringLiteral("Płytka ściółka");
inline const QString kBezsciolkowo = QStringLiteral("Bezściółkowo");

enum class FertiliserClass { Other, SolidOwn, LiquidOwn, SolidPurchased, LiquidPurchased };
FertiliserClass ClassOfFertiliser(const QString& systemRodzaj);


// The production group (`grupa_zwierze`) a kind of animal (`rodzaj_zwierzat`) is produced
// under in a housing system: the renamings applied in order, every occurrence, case-sensitive.
QString ProductionGroupName(const QString& rodzajZwierzat, const QString& systemUtrzymania = QString());
// Group names compare with every blank removed ("pow.2 lat" is "pow. 2 lat").
QString NormalisedGroupKey(const QString& group);

struct Nutrients {
  double n = 0, p2o5 = 0, k2o = 0, mg = 0;
  Nutrients& operator+=(const Nutrients& o) {
    n += o.n, p2o5 += o.p2o5, k2o += o.k2o, mg += o.mg;
    return *this;
  }
};

// `vesk_djp` and `vesk_prod_nawoz_natural`, read once per calculation.
class HerdTables {
 public:
  // A row whose numbers cannot be read says why in `refused`; a position that needs it is
  // not computed.
  struct Kind {
    double wspDjp = 0;
    std::optional<double> okres;  // empty when the table leaves it empty
    QString refused;
  };
  struct ProductionRow {
    QString systemRodzaj;
    double produkcja = 0, zawartosc = 0, p2o5 = 0, k2o = 0, mgo = 0;
    QString refused;
  };

  static HerdTables Load();  // throws DbError

  // The first row of the kind (exact text), or nothing.
  std::optional<Kind> kind(const QString& rodzajZwierzat) const;
  // The rows of a production group and housing system, in table order.
  QVector<ProductionRow> production(const QString& grupaZwierze, const QString& systemUtrzymania) const;

 private:
  QHash<QString, Kind> kinds_;
  QHash<QString, QVector<ProductionRow>> production_;  // normalised group + '\n' + system
};

// What one position holds before the calculation.
struct PositionInput {
  QString rodzajZwierzat;
  QString systemUtrzymania;
  std::optional<double> okresPrzebywania;  // months; empty takes the carried period
  std::optional<double> okresPastwiskowy;  // months on pasture
  qint64 stanPoczatkowy = 0, urodzenia = 0, przychodPrzeklas = 0, zakup = 0;
  qint64 rozchodPrzeklas = 0, sprzedaz = 0, padnieciaUboj = 0;
  bool daneWprow = false;            // entered mode: the stored average stock is kept
  double stanSredniorocznyWpisany = 0;
};

// What one production row of a position adds to the farm's natural fertiliser while housed
// (own kinds only): the amount R2(H·S·`produkcja`) and the nutrients in it.
struct FertiliserTerm {
  QString systemRodzaj;
  double amount = 0;
  Nutrients nutrients;
};

// What the calculation stores into the position, and what it adds to the farm's totals.
struct PositionResult {
  QString refused;  // a table row the position needs cannot be read: nothing else is set
  double wspDjp = 0;
  double okresPrzebywania = 0;
  bool okresUzupelniony = false;  // the period was empty and took the carried one
  qint64 przychodRazem = 0, rozchodRazem = 0, stanKoncowy = 0;
  double przelotowosc = 0, stanSrednioroczny = 0, djp = 0;
  Nutrients wNawozach;  // whole-year excretion, unrounded (`dawka` etc. are these rounded)
  double nawozyStale = 0, nawozyPlynne = 0;  // t, m3 while housed (the last row of each class)
  double staleRazem = 0, plynneRazem = 0;    // what the position adds to the farm's amounts
  Nutrients staleSkladniki, plynneSkladniki;  // nutrients in those amounts
  QVector<FertiliserTerm> terms;               // the same amounts row by row, in table order
};

// One position. `okres` is the period carried from the last kind found in this run.
PositionResult CalculatePosition(const PositionInput& in, const HerdTables& tables, double& okres);

// The results the screen shows after "Oblicz". `positions` 0: the list was empty and every
// result field is cleared.
struct HerdTotals {
  int positions = 0;
  // Positions not computed because a number they need is not one they can be computed with:
  // the row of the list and the message ("Pozycja 2 (Bydło / Krowy) nie została przeliczona:
  // kolumna zakup: „2,5”: liczba sztuk musi być całkowita."). They keep what they had and count
  // in no total.
  struct Refused {
    int row = 0;
    QString message;
  };
  QVector<Refused> refused;
  double sumaDjp = 0;
  Nutrients wNawozach;        // "W nawozach naturalnych", kg, whole numbers
  double nawozyStale = 0;     // "Nawozy stałe ", t
  double nawozyPlynne = 0;    // "Nawozy płynne", m3
  Nutrients staleZawartosc;   // kg per t
  Nutrients plynneZawartosc;  // kg per m3
  Nutrients staleIlosc;       // kg
  Nutrients plynneIlosc;      // kg
};

// The contents per t (solid) or per m3 (liquid) that a field's own natural fertiliser of
// this kind takes from the farm's livestock; zeros for any other kind.
Nutrients FarmFertiliserContents(const HerdTotals& totals, const QString& nawozSystem);

// "Do WYKORZYSTANIA w gospod." and the two "zostało", each rounded to 1 place.
struct HerdBalance {
  double doWykorzystaniaStale = 0, doWykorzystaniaPlynne = 0;
  double zostaloStale = 0, zostaloPlynne = 0;
  QString refused;  // a trade or planned amount is not a sane number: every value above is 0
};

struct HerdRun {
  bool ran = false;  // false when the year or the farm is empty
  HerdTotals totals;
  HerdBalance balance;
};

// The list of positions of a farm and year, in the order they were entered.
void OpenHerdList(Dataset& list, const QString& rok, const QString& rolnik);
// The farm's natural-fertiliser trade row of the year; appended and saved when missing
// unless told otherwise.
void OpenTradeRow(Dataset& trade, const QString& rok, const QString& rolnik, bool appendMissing = true);

// "Oblicz": computes every position of the open list, saves what it computes into each
// position, and returns the totals. Every number is read through the checked reader: counts
// must be whole and none may be negative; a position that fails is reported and left as it was.
// One transaction. Throws DbError.
HerdTotals CalculateHerd(Dataset& list);

// Steps 1 to 11 of "Oblicz" on every position of the farm's list of the year, in memory:
// nothing is saved. Positions that cannot be computed are in `refused`, worded as CalculateHerd
// words them, and have no result. Throws DbError.
struct HerdPositions {
  int positions = 0;
  QVector<HerdTotals::Refused> refused;
  QVector<PositionResult> results;  // the computed positions, in list order
};
HerdPositions CalculatePositionsInMemory(const QString& rok, const QString& rolnik);

// "Do WYKORZYSTANIA w gospod." from the stored trade row and the fields' planned doses;
// `nawozyStale`/`nawozyPlynne` are the farm's own production (the totals of "Oblicz").
HerdBalance CalculateBalance(const QString& rok, const QString& rolnik, double nawozyStale, double nawozyPlynne);

// "Lista": opens the list and the trade row, then "Oblicz" and the balance. Does nothing
// when the year or the farm is empty.
HerdRun RunHerdList(Dataset& list, Dataset& trade, const QString& rok, const QString& rolnik);
HerdRun RunHerdList(const QString& rok, const QString& rolnik);

// The average-stock period of a kind as "Okres przebywania" takes it when a kind or a
// housing system is chosen (0 when the kind is not found).
double KindPeriod(const QString& rodzajZwierzat);

// "-//-": the current position's housing system into every later position where it is
// empty, each saved. False (and nothing done) when the current one is empty.
bool FillHousingDown(Dataset& list);

// "X" with "lista": deletes every position of the open list. One transaction.
void RemoveAllPositions(Dataset& list);

// "Nowy rok" of the livestock screen: every position of the open list into `year`, dated
// 1 January, the closing stock as opening stock. One transaction; returns the rows written.
int CopyHerdToYear(const Dataset& list, const QString& rolnik, int year);

// The stock step of the farm screen's "Nowy rok": the trade row of `year` holds as its
// opening stock the given natural fertiliser (t, m3); rows without a year or a farm are
// dropped. One transaction.
void WriteOpeningStock(int year, const QString& rolnik, const QString& nrArmir, double stale, double plynne);

// The whole stock step: computes the livestock list of `rok` for the farm, takes its
// "Do WYKORZYSTANIA" values and writes them as the opening stock of `rok` + 1, all in one
// transaction. Returns the balance it carried.
HerdBalance CarryOverNaturalFertiliserStock(const QString& rok, const QString& rolnik, const QString& nrArmir);

}  // namespace ravelta
