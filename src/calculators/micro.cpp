#include "calculators/micro.h"

#include <QSqlQuery>
#include <optional>

#include "store/checked_number.h"
#include "store/database.h"
#include "store/numbers.h"

namespace ravelta {
namespace {

const QString kFeaturePh = QStringLiteral("pH");
const QString kFeatureCategory = QStringLiteral("kat. agron.");
const QString kFeatureCorg = QStringLiteral("Corg");
const QString kFeaturePm3 = QStringLiteral("PM3");

// The soil feature that decides the element for the crop and method ("" when the table has no
// row). The method table writes some crops with a trailing blank ("Kukurydza ") that the crop
// list does not have, so the names are compared without surrounding blanks.
QString FeatureOf(const QString& element, const QString& crop, const QString& method) {
  // The column is the element's symbol in lower case, one of kMicroElements.
  const QString sql = QStringLiteral(
                          "SELECT %1 FROM vesk_naw_mikro_metoda WHERE trim(gatunek_rosliny)=trim(?) AND metoda=? "
                          "ORDER BY Id LIMIT 1")
                          .arg(element.toLower());
  return Scalar(sql, {crop, method}).toString();
}

// The caption of the input a feature names.
QString FeatureCaption(const QString& feature) {
  if (feature == kFeaturePh) return QStringLiteral("Odczyn gleby (pH KCl)");
  if (feature == kFeatureCategory) return QStringLiteral("Kategoria agronomiczna gleby");
  if (feature == kFeatureCorg) return QStringLiteral("Zawartość Corg.");
  if (feature == kFeaturePm3) return QStringLiteral("Zawartość P - Melhlich 3");
  return QString();
}

// "<element>: pole „<caption>” jest puste albo nie jest liczbą."
QString NoFeatureValue(const QString& element, const QString& feature) {
  return QStringLiteral("%1: pole „%2” jest puste albo nie jest liczbą.").arg(element, FeatureCaption(feature));
}

// The typed text of the input a feature names.
QString FeatureText(const QString& feature, const MicroInputs& in) {
  if (feature == kFeaturePh) return in.ph;
  if (feature == kFeatureCategory) return in.category.trimmed().left(1);  // "3 - średnia" is 3
  if (feature == kFeatureCorg) return in.corg;
  if (feature == kFeaturePm3) return in.phosphorus;
  return QString();
}

// A typed feature value or content; nothing when it is empty or not a finite number.
std::optional<double> TypedNumber(const QString& text, NumberRule rule = NumberRule::Any) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  return CheckedNumber(text, rule);
}

QVariant OrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// Appends rows to the result list; the crop goes into its first row only.
class ResultList {
 public:
  ResultList(const QString& crop, QVector<MicroRow>& rows) : crop_(crop), rows_(rows) {}
  void add(const QString& element, const QString& decision, const QString& way, const QString& recommendation) {
    MicroRow row{rows_.isEmpty() ? crop_ : QString(), element, decision, way, recommendation};
    Exec(QStringLiteral("INSERT INTO vesk_naw_mikro_zalec2 (gatunek_rosliny, mikroelement, nawozenie, "
                        "sposob_nawozenia, zalecenia) VALUES (?,?,?,?,?)"),
         {OrNull(row.crop), OrNull(row.element), OrNull(row.decision), OrNull(row.way), OrNull(row.recommendation)});
    rows_ << row;
  }

 private:
  QString crop_;
  QVector<MicroRow>& rows_;
};

struct Recommendation {
  QString way, text;
};

// The first two recommendation rows of the crop and element.
QVector<Recommendation> RecommendationsOf(const QString& crop, const QString& element) {
  QSqlQuery q = Exec(QStringLiteral("SELECT sposob_nawozenia, zalecenia FROM vesk_naw_mikro_zalec "
                                    "WHERE gatunek_rosliny=? AND pierwiastek=? ORDER BY Id LIMIT 2"),
                     {crop, element});
  QVector<Recommendation> found;
  while (q.next()) found << Recommendation{q.value(0).toString(), q.value(1).toString()};
  return found;
}

// The threshold content of the first row whose feature range holds the value.
std::optional<double> ThresholdOf(const MicroInputs& in, const QString& element, const QString& feature, double value) {
  const QVariant v = Scalar(QStringLiteral("SELECT wartosc_do FROM vesk_naw_mikro_liczby WHERE gatunek_rosliny=? "
                                           "AND pierwiastek=? AND metoda=? AND cecha=? AND wart_min<=? AND wart_max>=? "
                                           "ORDER BY Id LIMIT 1"),
                            {in.crop, element, in.method, feature, value, value});
  if (!v.isValid()) return std::nullopt;
  return CheckedNumber(v, NumberRule::Any);
}

// One element with a measured content. Returns what is wrong when the calculation has to stop,
// else "".
QString DecideElement(const MicroInputs& in, const QString& element, const QString& contentText, ResultList& list) {
  const std::optional<double> content = TypedNumber(contentText, NumberRule::NonNegative);
  if (!content) return QStringLiteral("%1: zawartość „%2” nie jest liczbą nieujemną.").arg(element, contentText);
  QString feature = FeatureOf(element, in.crop, in.method);
  QString valueText = FeatureText(feature, in);
  // Iron under Mehlich 3 has one threshold for all soils unless phosphorus decides it.
  if (element == QLatin1String("Fe") && in.method == kMehlich3 && feature != kFeaturePm3) {
    feature = kFeatureCategory;
    valueText = QStringLiteral("3");
  }
  if (FeatureCaption(feature).isEmpty())
    return QStringLiteral("%1: tabela nie podaje cechy gleby dla gatunku „%2” i metody „%3”.").arg(element, in.crop, in.method);
  const std::optional<double> value = TypedNumber(valueText);
  if (!value) return NoFeatureValue(element, feature);
  const std::optional<double> threshold = ThresholdOf(in, element, feature, *value);
  if (!threshold)
    return QStringLiteral("%1: wartość %2 pola „%3” nie należy do żadnego przedziału tabeli.")
        .arg(element, valueText, FeatureCaption(feature));
  if (*content >= *threshold) {
    list.add(element, kZbedne, QString(), QString());
    return QString();
  }
  const QVector<Recommendation> recs = RecommendationsOf(in.crop, element);
  if (recs.isEmpty()) return QStringLiteral("%1: tabela nie podaje zaleceń dla gatunku „%2”.").arg(element, in.crop);
  list.add(element, kPotrzebne, recs[0].way, recs[0].text);
  if (recs.size() > 1) list.add(QString(), QString(), QStringLiteral("lub ") + recs[1].way, recs[1].text);
  return QString();
}

// Molybdenum: indicated (wartosc_do 1) or not by the pH alone; no row means not needed.
QString DecideMolybdenum(const MicroInputs& in, ResultList& list) {
  const std::optional<double> ph = TypedNumber(in.ph);
  if (!ph) return NoFeatureValue(QStringLiteral("Mo"), kFeaturePh);
  const QVariant v = Scalar(QStringLiteral("SELECT wartosc_do FROM vesk_naw_mikro_liczby WHERE gatunek_rosliny=? "
                                           "AND pierwiastek='Mo' AND wart_min<=? AND wart_max>=? ORDER BY Id LIMIT 1"),
                            {in.crop, *ph, *ph});
  if (v.isValid() && CheckedNumber(v, NumberRule::Any) == 1.0) {
    const QVector<Recommendation> recs = RecommendationsOf(in.crop, QStringLiteral("Mo"));
    const Recommendation first = recs.value(0);
    list.add(QStringLiteral("Mo"), kPotrzebne, first.way, first.text);
  } else {
    list.add(QStringLiteral("Mo"), kZbedne, QString(), QString());
  }
  return QString();
}

}  // namespace

const QStringList& MicroSoilCategories() {
  static const QStringList list{QStringLiteral("1 - bardzo lekka"), QStringLiteral("2 - lekka"),
                                QStringLiteral("3 - średnia"), QStringLiteral("4 - ciężka"), QString()};
  return list;
}

MicroFeatures NeededFeatures(const MicroInputs& in) {
  MicroFeatures f;
  if (in.crop.isEmpty()) {
    f.message = kNoCropMessage;
    return f;
  }
  for (size_t i = 0; i < kMicroElements.size(); ++i) {
    if (in.contents[i].trimmed().isEmpty()) continue;
    const QString feature = FeatureOf(kMicroElements[i], in.crop, in.method);
    if (feature == kFeatureCategory) f.category = true;
    else if (feature == kFeaturePh) f.ph = true;
    else if (feature == kFeaturePm3) f.phosphorus = true;
    else if (feature == kFeatureCorg) f.corg = true;
  }
  if (in.molybdenum) f.ph = true;
  return f;
}

MicroResult CalculateMicronutrients(const MicroInputs& in) {
  MicroResult result;
  if (in.crop.isEmpty()) {
    result.message = kNoCropMessage;
    return result;
  }
  if (in.method.isEmpty()) {
    result.message = kNoMethodMessage;
    return result;
  }
  // The rows written before a stop stay: they are committed with it.
  Transaction tx;
  ClearMicronutrients();
  ResultList list(in.crop, result.rows);
  QString wrong;
  for (size_t i = 0; i < kMicroElements.size() && wrong.isEmpty(); ++i) {
    const QString content = in.contents[i].trimmed();
    if (!content.isEmpty()) wrong = DecideElement(in, kMicroElements[i], content, list);
  }
  if (wrong.isEmpty() && in.molybdenum) wrong = DecideMolybdenum(in, list);
  if (!wrong.isEmpty()) {
    result.message = kWrongParametersMessage;
    result.wrong = wrong;
  }
  tx.commit();
  return result;
}

void ClearMicronutrients() { Exec(QStringLiteral("DELETE FROM vesk_naw_mikro_zalec2")); }

QHash<QString, QString> MicroReportVariables(const QString& nrDzialki, const QString& nrPola, const MicroInputs& in) {
  return {{QStringLiteral("x_nr_dzialki"), nrDzialki},   {QStringLiteral("x_nr_pola"), nrPola},
          {QStringLiteral("x_gatunek_rosliny"), in.crop}, {QStringLiteral("x_kat_gleby"), in.category},
          {QStringLiteral("x_odczyn"), in.ph},            {QStringLiteral("x_zawartosc_P"), in.phosphorus},
          {QStringLiteral("x_zawartosc_corg"), in.corg}};
}

}  // namespace ravelta
