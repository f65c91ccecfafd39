#include "calculators/lime_cost.h"

#include <QSqlQuery>
#include <cmath>

#include "store/checked_number.h"
#include "store/database.h"
#include "store/numbers.h"

namespace ravelta {
namespace {

// A computation stopped at a field: its caption.
struct Stop {
  QString caption;
};

// A typed number of a field that must hold one (decimal comma or point, not negative).
double Read(const QString& text, const QString& caption) {
  if (text.trimmed().isEmpty()) throw Stop{caption};
  const std::optional<double> v = CheckedNumber(text, NumberRule::NonNegative);
  if (!v) throw Stop{caption};
  return *v;
}

// A field where empty counts as 0.
double ReadOr0(const QString& text, const QString& caption) {
  return text.trimmed().isEmpty() ? 0 : Read(text, caption);
}

// A field read only when the chosen treatment uses it: nothing when it is not needed and
// empty or not a number.
std::optional<double> ReadIf(bool needed, const QString& text, const QString& caption) {
  if (needed) return Read(text, caption);
  if (text.trimmed().isEmpty()) return std::nullopt;
  return CheckedNumber(text, NumberRule::NonNegative);
}

double Divisor(double value, const QString& caption) {
  if (value == 0) throw Stop{caption};
  return value;
}

// A result must be a finite number; one that is not (a divisor of 1e-320) stops at the field
// whose value made it so.
double Finite(double value, const QString& caption) {
  if (!std::isfinite(value)) throw Stop{caption};
  return value;
}

QString ZeroIfEmpty(const QString& text) { return text.isEmpty() ? QStringLiteral("0") : text; }

// Fuel of the tractor per hour of work (l/h) from its power in kW, when the farmer does not
// know the consumption.
double FuelPerHour(double kw) { return kw * 0.11 * 1.035 / 0.83; }

}  // namespace

const QList<LimeCostParameter>& LimeCostParameters() {
  static const QList<LimeCostParameter> list{
      {1, QStringLiteral("dawka nawozu"), QStringLiteral("1"), QStringLiteral("dawka_nawozu")},
      {2, QStringLiteral("forma"), QStringLiteral("wapno węglanowe"), QString()},
      {3, QStringLiteral("zawartość CaO"), QStringLiteral("47.9"), QStringLiteral("zawartosc_cao")},
      {4, QStringLiteral("cena"), QStringLiteral("150"), QStringLiteral("cena")},
      {5, QStringLiteral("liczba lat"), QStringLiteral("4"), QStringLiteral("liczba_lat")},
      {6, QStringLiteral("koszt usługi wap."), QStringLiteral("150"), QStringLiteral("koszt_uslugi_wap")},
      {7, QStringLiteral("zużycie paliwa"), QString(), QStringLiteral("zuzycie_paliwa")},
      {8, QStringLiteral("cena oleju"), QStringLiteral("6.52"), QStringLiteral("cena_oleju")},
      {9, QStringLiteral("moc ciągnika"), QStringLiteral("86"), QStringLiteral("moc_ciagnika")},
      {10, QStringLiteral("czas rozsiewu"), QStringLiteral("0.7"), QStringLiteral("czas_rozsiewu")},
      {11, QStringLiteral("cena rozsiewacza"), QStringLiteral("59180"), QStringLiteral("cena_rozsiewacza")},
      {12, QStringLiteral("cena ciągnika"), QStringLiteral("301961"), QStringLiteral("cena_ciagnika")},
      {13, QStringLiteral("uprawiana roślina"), QStringLiteral("pszenica"), QStringLiteral("uprawiana_roslina")},
      {14, QStringLiteral("cena sprzedaży"), QStringLiteral("829"), QStringLiteral("cena_sprzedazy")},
  };
  return list;
}

const QStringList& LimeForms() {
  static const QStringList list{QStringLiteral("wapno węglanowe"), QStringLiteral("wapno tlenkowe")};
  return list;
}

const QStringList& LimeCrops() {
  static const QStringList list{QStringLiteral("pszenica"), QStringLiteral("żyto"),    QStringLiteral("kukurydza"),
                                QStringLiteral("jęczmień"), QStringLiteral("rzepak"),  QStringLiteral("ziemniak"),
                                QStringLiteral("burak cukrowy"), QStringLiteral("inna")};
  return list;
}

std::optional<QString> CropSellingPrice(const QString& crop) {
  static const std::pair<const char*, const char*> prices[] = {
      {"pszenica", "829"}, {"żyto", "583.90"}, {"kukurydza", "867.60"},
      {"jęczmień", "779.60"}, {"rzepak", "1975"}, {"ziemniak", "821"}};
  for (const auto& [name, price] : prices)
    if (crop == QString::fromUtf8(name)) return QString::fromLatin1(price);
  return std::nullopt;
}

LimeCostInputs NormalizedLimeCostInputs(LimeCostInputs in) {
  for (QString* text : {&in.dawka, &in.cao, &in.cena, &in.kosztUslugi, &in.cenaOleju, &in.czasRozsiewu,
                        &in.cenaSprzedazy})
    *text = PointToComma(*text);
  // Only an amount the chosen treatment uses becomes "0": a field that takes no part keeps its
  // text, so that saving the inputs never overwrites a stored price with it.
  in.cenaSprzedazy = ZeroIfEmpty(in.cenaSprzedazy);
  if (in.kosztyRozsiewu && in.uslugowo) in.kosztUslugi = ZeroIfEmpty(in.kosztUslugi);
  if (in.kosztyRozsiewu && !in.uslugowo) in.cenaOleju = ZeroIfEmpty(in.cenaOleju);
  return in;
}

QString LimeCostResult::message() const {
  return stoppedAt.isEmpty() ? QString() : QStringLiteral("Nieprawidłowa wartość w polu: ") + stoppedAt;
}

LimeCostResult CalculateLimeCost(const LimeCostInputs& in) {
  LimeCostResult r;
  const QString kCao = QStringLiteral("Zawartość CaO");
  const QString kLata = QStringLiteral("Liczba lat");
  const QString kCzas = QStringLiteral("Czas rozsiewu wapna");
  const QString kPrognoz = QStringLiteral("Cena sprzedaży");
  const QString kOlej = QStringLiteral("Cena zakupu oleju napędowego");
  const QString kZuzycie = QStringLiteral("Zużycie paliwa");
  const QString kMoc = QStringLiteral("Moc zastosowanego ciągnika");
  const auto perField = [](double perHa, double area) { return RealToText(perHa * area); };
  // What the chosen treatment reads: the service for a contractor, the machines for own
  // spreading; without spreading costs neither (their results are shown when their data is
  // there, and left empty when it is not).
  const bool service = in.kosztyRozsiewu && in.uslugowo;
  const bool machines = in.kosztyRozsiewu && !in.uslugowo;
  try {
    const double _dawka = Read(in.dawka, kLimeCostDoseCaption);
    const double _cao = Read(in.cao, kCao);
    const double _cena = Read(in.cena, QStringLiteral("Cena"));
    const double _lata = Read(in.lata, kLata);
    const double _koszt_uslugi_wapn = ReadIf(service, in.kosztUslugi, QStringLiteral("Koszt usługi wapnowania")).value_or(0);
    const std::optional<double> _moc = ReadIf(machines, in.moc, kMoc);
    const std::optional<double> _cena_rozsiew = ReadIf(machines, in.cenaRozsiewacza, QStringLiteral("Aktualna cena rozsiewacza"));
    const std::optional<double> _cena_ciagnik = ReadIf(machines, in.cenaCiagnika, QStringLiteral("Aktualna cena ciągnika"));
    const std::optional<double> _zuzycie_paliwa =
        in.zuzyciePaliwa.trimmed().isEmpty() ? std::optional<double>(0) : ReadIf(machines, in.zuzyciePaliwa, kZuzycie);
    const std::optional<double> _cena_oleju = ReadIf(machines, in.cenaOleju, kOlej);
    const std::optional<double> _czas_rozsiewu = ReadIf(machines, in.czasRozsiewu, kCzas);
    const double _prognoz_cena = Read(in.cenaSprzedazy, kPrognoz);
    const double _powierzch = ReadOr0(in.powierzchnia, QStringLiteral("Powierzchnia pola (ha)"));

    // Fertiliser: quantity, total and yearly cost.
    const double perCao = Finite(_dawka * 100 / Divisor(_cao, kCao), kCao);
    r.ilosc = RealToText(RoundTo(perCao, 1));
    double _wartosc1 = Finite(perCao * _cena, kCao);
    r.koszt[0] = RealToText(_wartosc1);
    r.koszt[1] = perField(_wartosc1, _powierzch);
    _wartosc1 = R2(Finite(_wartosc1 / Divisor(_lata, kLata), kLata));
    r.koszt[2] = RealToText(_wartosc1);
    r.koszt[3] = perField(_wartosc1, _powierzch);

    // Machines: the power as shown (one decimal) is what the later steps use.
    std::optional<double> _mockW;
    if (_moc) {
      _mockW = RoundTo(in.mocWKm ? *_moc * 0.7355 : *_moc, 1);
      r.mocKw = RealToText(*_mockW);
    }
    std::optional<double> rozsiewacz;
    if (_cena_rozsiew) {
      const double S = *_cena_rozsiew;
      rozsiewacz = Round((S / 20 + S * 0.02 + S * 1.1 / 20) / 50);
      r.kosztRozsiewacza = RealToText(*rozsiewacz);
    }
    // Fuel per hour: from the power when the consumption is not known, else consumption over time.
    std::optional<double> F;
    if (in.nieZnam) {
      if (_mockW) F = FuelPerHour(*_mockW);
    } else if (_zuzycie_paliwa && _czas_rozsiewu && (machines || *_czas_rozsiewu != 0)) {
      F = Finite(*_zuzycie_paliwa / Divisor(*_czas_rozsiewu, kCzas), kCzas);
    }
    std::optional<double> ciagnik;
    if (_cena_ciagnik && F && _cena_oleju) {
      const double T = *_cena_ciagnik;
      ciagnik = Round((T / 25 + T * 0.02 + T * 0.9 / 25 + 150 + *F * *_cena_oleju * 480) / 480);
      r.kosztCiagnika = RealToText(*ciagnik);
    }

    // The yearly cost of the treatment, as the farmer declares it.
    double chosen = _wartosc1;  // fertiliser only
    if (service) {
      chosen = _wartosc1 + _koszt_uslugi_wapn / _lata;
    } else if (machines && in.tylkoPaliwo) {
      const double L = in.nieZnam ? FuelPerHour(*_mockW) * *_czas_rozsiewu : *_zuzycie_paliwa;
      chosen = _wartosc1 + *_cena_oleju * L / _lata;
    } else if (machines) {
      chosen = R2(_wartosc1 + (*rozsiewacz + *ciagnik) * *_czas_rozsiewu / _lata);
    }
    const double _wartosc2 = R2(Finite(chosen, kLata));
    r.koszt[4] = RealToText(_wartosc2);
    r.koszt[5] = perField(_wartosc2, _powierzch);

    // The same cost in tonnes of the main crop.
    const double _wartosc3 = RoundTo(Finite(_wartosc2 / Divisor(_prognoz_cena, kPrognoz), kPrognoz), 3);
    r.koszt[6] = RealToText(_wartosc3);
    r.koszt[7] = perField(_wartosc3, _powierzch);
  } catch (const Stop& stop) {
    r.stoppedAt = stop.caption;
  }
  return r;
}

namespace {

QList<std::pair<QString, QString>> ReadSet(QList<int>* ids) {
  QList<std::pair<QString, QString>> rows;
  QSqlQuery q = Exec(QStringLiteral("SELECT Id, parametr, wartosc\nFROM vesk_koszty_wapn\nORDER BY rolnik, lp"));
  while (q.next()) {
    if (ids) ids->append(q.value(0).toInt());
    rows.append({q.value(1).toString(), q.value(2).toString()});
  }
  return rows;
}

// The set as stored, created with its defaults under `rolnik` when the table is empty.
QList<std::pair<QString, QString>> ReadOrCreateSet(const QString& rolnik, QList<int>* ids) {
  QList<std::pair<QString, QString>> rows = ReadSet(ids);
  if (!rows.isEmpty()) return rows;
  Transaction t;
  Exec(QStringLiteral("delete from vesk_koszty_wapn"));
  for (const LimeCostParameter& p : LimeCostParameters())
    Exec(QStringLiteral("INSERT INTO vesk_koszty_wapn (rolnik,lp,parametr,wartosc)\nVALUES (?,?,?,?)"),
         {rolnik, p.lp, p.parametr, p.defaultValue});
  t.commit();
  return ReadSet(ids);
}

}  // namespace

QList<std::pair<QString, QString>> LoadLimeCostParameters(const QString& rolnik) {
  return ReadOrCreateSet(rolnik, nullptr);
}

void SaveLimeCostParameters(const QString& rolnik, const QList<std::pair<QString, QString>>& texts) {
  QList<int> ids;
  const QList<std::pair<QString, QString>> rows = ReadOrCreateSet(rolnik, &ids);
  Transaction t;
  for (int i = 0; i < rows.size(); ++i) {
    for (const auto& [name, text] : texts) {
      if (name != rows[i].first || text.isEmpty()) continue;
      Exec(QStringLiteral("UPDATE vesk_koszty_wapn SET wartosc=? WHERE Id=?"), {text, ids[i]});
    }
  }
  t.commit();
}

QString PointToComma(QString text) { return text.replace(QLatin1Char('.'), QLatin1Char(',')); }

}  // namespace ravelta
