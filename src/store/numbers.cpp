#include "store/numbers.h"

#include <QDate>
#include <charconv>
#include <cfenv>
#include <cmath>

namespace ravelta {

QString RealToText(double value) {
  if (value == 0.0) return QStringLiteral("0");  // also -0
  QString text = QString::number(value, 'g', 15);
  text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text;
}

std::optional<double> TextToReal(const QString& text, bool acceptPoint) {
  QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  if (t.contains(QLatin1Char('.'))) {
    if (!acceptPoint || t.contains(QLatin1Char(','))) return std::nullopt;
  }
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

double TextToRealOr0(const QString& text) { return TextToReal(text).value_or(0.0); }

double Round(double x) {
  // nearbyint honours the rounding mode; the default mode rounds halves to even.
  const int previous = std::fegetround();
  if (previous != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(x);
  if (previous != FE_TONEAREST) std::fesetround(previous);
  return r == 0.0 ? 0.0 : r;
}

double RoundTo(double x, int places) {
  const double scale = std::pow(10.0, places);
  double scaled = x * scale;
  if (std::isfinite(scaled)) {
    // The value as printf's "%.15g" gives it, read back (without printf's and strtod's locale
    // and format parsing: this runs for every rounded figure of every field).
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, scaled, std::chars_format::general, 15);
    std::from_chars(buffer, written.ptr, scaled);
  }
  const double r = Round(scaled) / scale;
  return r == 0.0 ? 0.0 : r;
}

QString TodayText() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace ravelta
