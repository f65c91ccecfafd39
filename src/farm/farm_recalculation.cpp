/*
 * Recalculates every field of the state's farm and year. It checks the farm, leaves the field
 * being edited, then runs RecalculateFarm inside kit.run under RunWithProgress. Along the way it
 * counts the completed fields and collects the names of the rest. Finally it reads the field list
 * again and reports the outcome.
 */
#include "farm/farm_recalculation.h"


#include "farm/field_leaving.h"
#include "farm/soil_classes.h"
#include "plan/field_plan.h"
#include "plan/field_session.h"
#include "plan/recalc_command.h"
#include "ui/progress_run.h"

namespace ravelta {

bool RecalculateFarmWithProgress(const ScreenKit& kit, FieldSession& session, FieldLeaving& leaving, QWidget* parent) {
  if (const QString problem = session.farmProblem(); !problem.isEmpty()) {
    kit.dialogs->message(problem);
    return false;
  }
  if (!leaving.mayLeave()) return false;
  const QString rolnik = kit.state.s_rolnik, rok = kit.state.s_rok;
  QStringList notComputed;
  int count = 0, computed = 0;
  bool ran = false;
  RunWithProgress(parent, QStringLiteral("Przelicz wszystkie pola"), QStringLiteral("Przeliczanie pól gospodarstwa…"),
                  [&](const ProgressReport& report) {
                    ran = kit.run([&] {
                      // A negative count means the run was stopped, and 0 means the year has no
                      // fields.
                      count = RecalculateFarm(
                          rolnik, rok,
                          [&](const FieldRow& field, const FieldPlanResult& result) {
                            if (result.completed()) {
                              ++computed;
                              return;
                            }
                            // A field is named by nr_pola, or else by nr_dzialki. Each name is
                            // listed once, so two unfinished fields both numbered "3" show as a
                            // single "3".
                            QString name = field.text(QStringLiteral("nr_pola"));
                            if (name.isEmpty()) name = field.text(QStringLiteral("nr_dzialki"));
                            if (!notComputed.contains(name)) notComputed << name;
                          },
                          {false, report});
                    });
                  });
  // The run failed inside kit.run, so the function returns false with no further message of its
  // own.
  if (!ran) return false;
  if (count < 0) {
    kit.dialogs->message(QStringLiteral("Przeliczanie przerwano, nic nie zapisano."));
    return false;
  }
  kit.run([&session] { session.fields().refresh(); });
  // Even an empty year counts as saved and returns true.
  if (count == 0) {
    kit.dialogs->message(QStringLiteral("Brak pól gospodarstwa w roku %1.").arg(rok));
    return true;
  }
  QString told = QStringLiteral("Przeliczono pól: %1.").arg(computed);
  if (!notComputed.isEmpty()) told += QStringLiteral(" Nie przeliczono pól: %1.").arg(notComputed.join(QStringLiteral(", ")));
  kit.dialogs->message(told);
  return true;
}

}  // namespace ravelta
