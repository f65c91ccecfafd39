/*
 * Runs the micronutrient calculation from NAME=VALUE arguments. The method, the Mo choice and the
 * category are checked against their allowed lists before the database is opened, and MicroInputs
 * is filled as the screen fills it. Once the database is open, the crop is checked against the
 * pick list and CalculateMicronutrients runs. Each row written is printed on its own line, with
 * its fields joined by semicolons. A stop still prints the rows written before it, then puts the
 * full message on stderr and returns kExitFailure.
 */
#include "calculators/micro_command.h"

#include <optional>

#include "calculators/calc_command.h"
#include "calculators/micro.h"
#include "store/command_line.h"
#include "store/database.h"
#include "store/pick_lists.h"

namespace ravelta {
namespace {

// The category as the drop-down shows it; "3" stands for "3 - średnia".
std::optional<QString> CategoryEntry(const QString& typed) {
  // A typed value matches a whole entry, or a category number followed by " - ". An empty value
  // matches the blank last entry, so the category may be left out.
  for (const QString& entry : MicroSoilCategories())
    if (entry == typed || (!typed.isEmpty() && entry.startsWith(typed + QStringLiteral(" - ")))) return entry;
  return std::nullopt;
}

}  // namespace

int RunCalcMicro(const QStringList& args) {
  static const QStringList names{"x_nr_dzialki", "x_nr_pola", "x_gatunek_rosliny", "metoda", "b", "cu", "fe",
                                 "mn", "zn", "mo", "x_kat_gleby", "x_odczyn", "x_zawartosc_P", "x_zawartosc_corg"};
  int status = kExitOk;
  const auto values = ParseCalcInputs(args, names, kCalcMicroUsage, &status);
  if (!values) return status;
  const auto value = [&](const char* name) { return values->value(QLatin1String(name)); };

  MicroInputs in;
  in.crop = value("x_gatunek_rosliny");
  in.method = value("metoda");
  if (!in.method.isEmpty() && in.method != kMehlich3 && in.method != kHcl1M)
    return CalcOffTheList(QStringLiteral("metoda"), in.method, {kMehlich3, kHcl1M});
  const char* const contents[] = {"b", "cu", "fe", "mn", "zn"};
  for (int i = 0; i < 5; ++i) in.contents[i] = value(contents[i]);
  const QString mo = value("mo");
  if (!mo.isEmpty() && mo != QLatin1String("tak") && mo != QLatin1String("nie"))
    return CalcOffTheList(QStringLiteral("mo"), mo, {QStringLiteral("tak"), QStringLiteral("nie")});
  in.molybdenum = mo == QLatin1String("tak");
  const std::optional<QString> category = CategoryEntry(value("x_kat_gleby"));
  // Only the four named categories are offered in the message, without the blank entry.
  if (!category) return CalcOffTheList(QStringLiteral("x_kat_gleby"), value("x_kat_gleby"), MicroSoilCategories().mid(0, 4));
  in.category = *category;
  in.ph = value("x_odczyn");
  in.phosphorus = value("x_zawartosc_P");
  in.corg = value("x_zawartosc_corg");

  return ReportingFailures([&] {
    OpenExistingDatabase();
    const QStringList crops = RefreshPickLists().micronutrientCrops;
    // The crop can only be checked once the pick lists are loaded. An empty crop passes here and
    // CalculateMicronutrients reports it as kNoCropMessage.
    if (!in.crop.isEmpty() && !crops.contains(in.crop)) return CalcOffTheList(QStringLiteral("x_gatunek_rosliny"), in.crop, crops);
    const MicroResult result = CalculateMicronutrients(in);
    for (const MicroRow& r : result.rows)
      Out() << QStringList{r.crop, r.element, r.decision, r.way, r.recommendation}.join(QLatin1Char(';'))
            << QLatin1Char('\n');
    Out().flush();
    if (result.message.isEmpty()) return kExitOk;
    Err() << result.fullMessage() << Qt::endl;
    return kExitFailure;
  });
}

}  // namespace ravelta
