/*
 * Runs the lime and lime-cost calculations from NAME=VALUE arguments and prints "name;value"
 * results. RunLimeCalc rejects choices that are not on the lists before touching the database. The
 * grassland pH list is checked only after the database is open, since it comes from there.
 * RunLimeCostCalc rebuilds the cost screen's state: parameter defaults, then given values, then
 * the crop's selling price unless a price was given. It applies the screen's locks on service cost
 * and fuel before calculating.
 */
#include "calculators/lime_command.h"

#include "calculators/calc_command.h"
#include "calculators/lime.h"
#include "calculators/lime_cost.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/pick_lists.h"

namespace ravelta {
namespace {

// A drop-down, radio group or tick box offers only its entries (empty where it can be empty).
bool Offered(const QHash<QString, QString>& values, const QString& name, const QStringList& entries) {
  // An absent name passes, and so does a value equal to one of the entries; otherwise
  // CalcOffTheList reports it and the caller stops.
  if (!values.contains(name) || entries.contains(values.value(name))) return true;
  CalcOffTheList(name, values.value(name), entries);
  return false;
}

// Puts the empty text first, so an input given as empty is accepted as a blank choice.
QStringList WithEmpty(const QStringList& entries) { return QStringList{QString()} + entries; }

}  // namespace

int RunLimeCalc(const QStringList& args) {
  const QStringList inputs{QStringLiteral("x_nr_dzialki"),   QStringLiteral("x_nr_pola"),
                           QStringLiteral("x_powierzchnia"), QStringLiteral("x_zawartosc_cao"),
                           QStringLiteral("x_kat_gleby"),    QStringLiteral("x_odczyn"),
                           QStringLiteral("x_odczyn_tuz"),   QStringLiteral("x_zawartosc_C_tuz")};
  int status = kExitOk;
  const auto v = ParseCalcInputs(args, inputs, kLimeCalcUsage, &status);
  if (!v) return status;
  // These three lists are fixed in code, so they are checked before the database is opened.
  if (!Offered(*v, QStringLiteral("x_kat_gleby"), WithEmpty(LimeSoilCategories())) ||
      !Offered(*v, QStringLiteral("x_odczyn"), WithEmpty(LimeArablePh())) ||
      !Offered(*v, QStringLiteral("x_zawartosc_C_tuz"), WithEmpty(LimeCarbonClasses())))
    return kExitFailure;
  return ReportingFailures([&] {
    OpenExistingDatabase();
    // The grassland pH choices are read from the open database, so a value is valid only if the
    // current data offers it.
    if (!Offered(*v, QStringLiteral("x_odczyn_tuz"), WithEmpty(RefreshPickLists().limingPh))) return kExitFailure;
    // Positional initialisation: the order must follow the fields of LimeInputs.
    const LimeInputs in{v->value(QStringLiteral("x_nr_dzialki")),   v->value(QStringLiteral("x_nr_pola")),
                        v->value(QStringLiteral("x_powierzchnia")), v->value(QStringLiteral("x_zawartosc_cao")),
                        v->value(QStringLiteral("x_kat_gleby")),    v->value(QStringLiteral("x_odczyn")),
                        v->value(QStringLiteral("x_odczyn_tuz")),   v->value(QStringLiteral("x_zawartosc_C_tuz"))};
    QString refused;
    const LimeResult r = CalculateLime(in, &refused);
    if (!refused.isEmpty()) {  // a refusal prints no result
      Err() << refused << Qt::endl;
      return kExitFailure;
    }
    // All eight results are printed, empty ones included, in the order of LimeResult.
    PrintCalcResult(QStringLiteral("x_dawka_cao"), r.x_dawka_cao);
    PrintCalcResult(QStringLiteral("x_dawka_cao1"), r.x_dawka_cao1);
    PrintCalcResult(QStringLiteral("x_dawka_cao2"), r.x_dawka_cao2);
    PrintCalcResult(QStringLiteral("x_dawka_nawozu"), r.x_dawka_nawozu);
    PrintCalcResult(QStringLiteral("x_dawka_nawozu_pole"), r.x_dawka_nawozu_pole);
    PrintCalcResult(QStringLiteral("x_dawka_wapna_tuz"), r.x_dawka_wapna_tuz);
    PrintCalcResult(QStringLiteral("x_dawka_nawozu_tuz"), r.x_dawka_nawozu_tuz);
    PrintCalcResult(QStringLiteral("x_dawka_nawozu_pole_tuz"), r.x_dawka_nawozu_pole_tuz);
    return kExitOk;
  });
}

int RunLimeCostCalc(const QStringList& args) {
  const QString kRozsiew = QStringLiteral("koszty_rozsiewu"), kSposob = QStringLiteral("sposob_rozsiewu"),
                kAmort = QStringLiteral("koszty_amortyzacji"), kJedn = QStringLiteral("jednostka_mocy"),
                kNieZnam = QStringLiteral("nie_znam"), kRoslina = QStringLiteral("uprawiana_roslina"),
                kSprzedaz = QStringLiteral("cena_sprzedazy");
  // Accepted names: each cost parameter with a command-line name, the five choices and the area.
  QStringList inputs;
  for (const LimeCostParameter& p : LimeCostParameters())
    if (!p.cliName.isEmpty()) inputs << p.cliName;
  inputs << kRozsiew << kSposob << kAmort << kJedn << kNieZnam << QStringLiteral("x_powierzchnia");
  int status = kExitOk;
  const auto given = ParseCalcInputs(args, inputs, kLimeCostCalcUsage, &status);
  if (!given) return status;
  const QStringList takNie{QStringLiteral("tak"), QStringLiteral("nie")};
  const QStringList sposob{QStringLiteral("samodzielnie"), QStringLiteral("usługowo")};
  const QStringList amort{QStringLiteral("koszty paliwa"), QStringLiteral("całkowite koszty amortyzacji")};
  const QStringList jedn{QStringLiteral("KM"), QStringLiteral("kW")};
  if (!Offered(*given, kRozsiew, takNie) || !Offered(*given, kSposob, sposob) || !Offered(*given, kAmort, amort) ||
      !Offered(*given, kJedn, jedn) || !Offered(*given, kNieZnam, takNie) ||
      !Offered(*given, kRoslina, LimeCrops()))
    return kExitFailure;

  // The screen as it opens with the set's defaults, then what was given.
  QHash<QString, QString> v;
  // Given values overwrite the defaults key by key, so an omitted input keeps the screen's
  // starting value.
  for (const LimeCostParameter& p : LimeCostParameters()) v.insert(p.cliName, p.defaultValue);
  for (auto it = given->begin(); it != given->end(); ++it) v.insert(it.key(), it.value());
  // Choosing the crop sets its price; a price typed after it wins.
  if (const auto price = CropSellingPrice(v.value(kRoslina)); price && !given->contains(kSprzedaz))
    v.insert(kSprzedaz, *price);

  LimeCostInputs in;
  // The fallbacks apply only when neither a default nor an argument supplied the name; with none,
  // "sposob_rozsiewu" counts as "usługowo" and "nie_znam" as "tak".
  in.kosztyRozsiewu = v.value(kRozsiew, QStringLiteral("nie")) == QLatin1String("tak");
  in.uslugowo = v.value(kSposob, QStringLiteral("usługowo")) == QStringLiteral("usługowo");
  in.tylkoPaliwo = v.value(kAmort, QStringLiteral("koszty paliwa")) == QLatin1String("koszty paliwa");
  in.mocWKm = v.value(kJedn, QStringLiteral("KM")) == QLatin1String("KM");
  in.nieZnam = v.value(kNieZnam, QStringLiteral("tak")) == QLatin1String("tak");
  in.dawka = v.value(QStringLiteral("dawka_nawozu"));
  in.cao = v.value(QStringLiteral("zawartosc_cao"));
  in.cena = v.value(QStringLiteral("cena"));
  in.lata = v.value(QStringLiteral("liczba_lat"));
  // The screen clears (and locks) the service cost for own spreading and the fuel when it is
  // not known.
  in.kosztUslugi = in.uslugowo ? v.value(QStringLiteral("koszt_uslugi_wap")) : QString();
  // With "nie_znam" set to "tak", any given fuel use is dropped, as the screen clears that field.
  in.zuzyciePaliwa = in.nieZnam ? QString() : v.value(QStringLiteral("zuzycie_paliwa"));
  in.cenaOleju = v.value(QStringLiteral("cena_oleju"));
  in.moc = v.value(QStringLiteral("moc_ciagnika"));
  in.czasRozsiewu = v.value(QStringLiteral("czas_rozsiewu"));
  in.cenaRozsiewacza = v.value(QStringLiteral("cena_rozsiewacza"));
  in.cenaCiagnika = v.value(QStringLiteral("cena_ciagnika"));
  in.cenaSprzedazy = v.value(kSprzedaz);
  in.powierzchnia = v.value(QStringLiteral("x_powierzchnia"));

  // Normalised the same way LimeCostsOfPage does, so command and printout compute from equal
  // inputs.
  const LimeCostResult r = CalculateLimeCost(NormalizedLimeCostInputs(in));
  if (!r.stoppedAt.isEmpty()) {  // a refusal prints no result
    Err() << r.message() << Qt::endl;
    return kExitFailure;
  }
  // A result with no value prints as an empty value, not as "nie obliczono".
  PrintCalcResult(QStringLiteral("ilosc"), r.ilosc.value_or(QString()));
  PrintCalcResult(QStringLiteral("moc_kw"), r.mocKw.value_or(QString()));
  PrintCalcResult(QStringLiteral("koszt_rozsiewacza"), r.kosztRozsiewacza.value_or(QString()));
  PrintCalcResult(QStringLiteral("koszt_ciagnika"), r.kosztCiagnika.value_or(QString()));
  for (int i = 0; i < 8; ++i)
    PrintCalcResult(QStringLiteral("x_koszt%1").arg(i + 1), r.koszt[i].value_or(QString()));
  return kExitOk;
}

}  // namespace ravelta
