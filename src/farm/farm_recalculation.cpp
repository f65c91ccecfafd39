#include "farm/farm_recalculation.h"

#include <QProgressDialog>

#include "farm/field_leaving.h"
#include "farm/soil_classes.h"
#include "plan/field_plan.h"
#include "plan/field_session.h"
#include "plan/recalc_command.h"

namespace ravelta {

bool RecalculateFarmWithProgress(const ScreenKit& kit, FieldSession& session, FieldLeaving& leaving, QWidget* parent) {
  if (const QString problem = session.farmProblem(); !problem.isEmpty()) {
    kit.dialogs->message(problem);
    return false;
  }
  if (!leaving.mayLeave()) return false;
  const QString rolnik = kit.state.s_rolnik, rok = kit.state.s_rok;
  QProgressDialog progress(QStringLiteral("Przeliczanie pól gospodarstwa…"), QStringLiteral("Przerwij"), 0, 0, parent);
  progress.setWindowTitle(QStringLiteral("Przelicz wszystkie pola"));
  // Nothing else may write while the run holds its transaction.
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(0);
  progress.setAutoReset(false);
  QStringList notComputed;
  int count = 0, computed = 0;
  const bool ran = kit.run([&] {
    count = RecalculateFarm(
        rolnik, rok,
        [&](const FieldRow& field, const FieldPlanResult& result) {
          if (result.completed()) {
            ++computed;
            return;
          }
          QString name = field.text(QStringLiteral("nr_pola"));
          if (name.isEmpty()) name = field.text(QStringLiteral("nr_dzialki"));
          if (!notComputed.contains(name)) notComputed << name;
        },
        {false, [&progress](int done, int total) {
           progress.setMaximum(total);
           progress.setValue(done);  // a modal dialog takes the "Przerwij" click here
           return !progress.wasCanceled();
         }});
  });
  progress.close();
  if (!ran) return false;
  if (count < 0) {
    kit.dialogs->message(QStringLiteral("Przeliczanie przerwano, nic nie zapisano."));
    return false;
  }
  kit.run([&session] { session.fields().refresh(); });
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
