#include "calculators/lime_cost.h"

#include <QSqlQuery>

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

double Divisor(double value, const QString& caption) {
  if (value == 0) throw Stop{caption};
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
  for (QString* text : {&in.kosztUslugi, &in.cenaOleju, &in.cenaSprzedazy}) *text = ZeroIfEmpty(*text);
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
  const auto perField = [](double perHa, double area) { return RealToText(perHa * area); };
  try {
    const double _dawka = Read(in.dawka, QStringLiteral("Zalecana dawka tlenku wapnia (CaO)"));
    const double _cao = Read(in.cao, kCao);
    const double _cena = Read(in.cena, QStringLiteral("Cena"));
    const double _lata = Read(in.lata, kLata);
    const double _koszt_uslugi_wapn = Read(in.kosztUslugi, QStringLiteral("Koszt usługi wapnowania"));
    const double _moc = Read(in.moc, QStringLiteral("Moc zastosowanego ciągnika"));
    const double _cena_rozsiew = Read(in.cenaRozsiewacza, QStringLiteral("Aktualna cena rozsiewacza"));
    const double _cena_ciagnik = Read(in.cenaCiagnika, QStringLiteral("Aktualna cena ciągnika"));
    const double _zuzycie_paliwa = ReadOr0(in.zuzyciePaliwa, QStringLiteral("Zużycie paliwa"));
    const double _cena_oleju = Read(in.cenaOleju, QStringLiteral("Cena zakupu oleju napędowego"));
    const double _czas_rozsiewu = Read(in.czasRozsiewu, kCzas);
    const double _prognoz_cena = Read(in.cenaSprzedazy, kPrognoz);
    const double _powierzch = ReadOr0(in.powierzchnia, QStringLiteral("Powierzchnia pola (ha)"));

    // Fertiliser: quantity, total and yearly cost.
    const double perCao = _dawka * 100 / Divisor(_cao, kCao);
    r.ilosc = RealToText(RoundTo(perCao, 1));
    double _wartosc1 = perCao * _cena;
    r.koszt[0] = RealToText(_wartosc1);
    r.koszt[1] = perField(_wartosc1, _powierzch);
    _wartosc1 = R2(_wartosc1 / Divisor(_lata, kLata));
    r.koszt[2] = RealToText(_wartosc1);
    r.koszt[3] = perField(_wartosc1, _powierzch);

    // Machines: the power as shown (one decimal) is what the later steps use.
    const double _mockW = RoundTo(in.mocWKm ? _moc * 0.7355 : _moc, 1);
    r.mocKw = RealToText(_mockW);
    const double S = _cena_rozsiew;
    const double rozsiewacz = Round((S / 20 + S * 0.02 + S * 1.1 / 20) / 50);
    r.kosztRozsiewacza = RealToText(rozsiewacz);
    const double F = in.nieZnam ? FuelPerHour(_mockW) : _zuzycie_paliwa / Divisor(_czas_rozsiewu, kCzas);
    const double T = _cena_ciagnik;
    const double ciagnik = Round((T / 25 + T * 0.02 + T * 0.9 / 25 + 150 + F * _cena_oleju * 480) / 480);
    r.kosztCiagnika = RealToText(ciagnik);

    // The yearly cost of the treatment, as the farmer declares it.
    const double L = in.nieZnam ? FuelPerHour(_mockW) * _czas_rozsiewu : _zuzycie_paliwa;
    const double _g79 = _wartosc1;
    const double _h79 = _wartosc1 + _koszt_uslugi_wapn / _lata;
    const double _i79 = _wartosc1 + _cena_oleju * L / _lata;
    const double _k79 = R2(_wartosc1 + (rozsiewacz + ciagnik) * _czas_rozsiewu / _lata);
    const double chosen = !in.kosztyRozsiewu ? _g79 : in.uslugowo ? _h79 : in.tylkoPaliwo ? _i79 : _k79;
    const double _wartosc2 = R2(chosen);
    r.koszt[4] = RealToText(_wartosc2);
    r.koszt[5] = perField(_wartosc2, _powierzch);

    // The same cost in tonnes of the main crop.
    const double _wartosc3 = RoundTo(_wartosc2 / Divisor(_prognoz_cena, kPrognoz), 3);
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
