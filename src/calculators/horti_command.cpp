#include "calculators/horti_command.h"

#include "calculators/calc_command.h"
#include "calculators/horti.h"
#include "store/command_line.h"
#include "store/database.h"

namespace ravelta {

int RunHortiCalc(const QStringList& args) {
  static const QStringList inputs{
      QStringLiteral("x_nr_dzialki"), QStringLiteral("x_nr_pola"),  QStringLiteral("x_kategoria"),
      QStringLiteral("x_gatunek_rosliny"), QStringLiteral("x_wymagania"), QStringLiteral("x_kat_gleby"),
      QStringLiteral("x_som"),        QStringLiteral("x_azot"),     QStringLiteral("x_fosfor"),
      QStringLiteral("x_potas"),      QStringLiteral("x_magnez")};
  int status = kExitOk;
  const auto values = ParseCalcInputs(args, inputs, kHortiCalcUsage, &status);
  if (!values) return status;
  const auto value = [&](const char* name) { return values->value(QLatin1String(name)); };

  // The group is a choice of five; the crop, the category and the requirements may be typed.
  HortiInputs in{.group = HortiGroupByCaption(value("x_kategoria")),
                 .crop = value("x_gatunek_rosliny"),
                 .requirements = value("x_wymagania"),
                 .soilCategory = value("x_kat_gleby"),
                 .som = value("x_som"),
                 .contents = {value("x_azot"), value("x_fosfor"), value("x_potas"), value("x_magnez")}};
  if (!in.group) {
    QStringList captions;
    for (const HortiGroup& g : HortiGroups()) captions << g.caption;
    return CalcOffTheList(QStringLiteral("x_kategoria"), value("x_kategoria"), captions);
  }

  return ReportingFailures([&] {
    OpenExistingDatabase();
    // A stopped calculation prints its lines all the same, the doses empty, as every calc kind.
    const HortiOutcome out = CalculateHorti(in);
    if (out.stop != HortiOutcome::Stop::None) Err() << out.message << Qt::endl;
    // The results under the printout's names and with its values.
    const QHash<QString, QString> printed =
        HortiReportVariables({value("x_nr_dzialki"), value("x_nr_pola"), in, out.doses, out.units});
    for (const char* name : {"x_dawka_azotu", "x_dawka_fosforu", "x_dawka_potasu", "x_dawka_magnezu", "x_jedn_azotu",
                             "x_jedn_fosforu", "x_jedn_potasu", "x_jedn_magnezu"})
      PrintCalcResult(QLatin1String(name), printed.value(QLatin1String(name)));
    Out().flush();
    return out.stop == HortiOutcome::Stop::None ? kExitOk : kExitFailure;
  });
}

}  // namespace ravelta
