/*
 * Fills the context's screen registry with one factory per screen id. A factory builds its screen
 * only when it is called, passing the context's kit and the shared objects that screen takes.
 * Ordinary screens get their parts as separate constructor arguments, while the four plan screens
 * get one PlanScreenParts bundle.
 */
#include "app/screens.h"

#include "app/app_context.h"
#include "calculators/horti_screen.h"
#include "calculators/lime_cost_screen.h"
#include "calculators/lime_screen.h"
#include "calculators/micro_screen.h"
#include "calculators/selection_screen.h"
#include "exchange/exchange_screen.h"
#include "farm/farm_screen.h"
#include "farm/field_data_screen.h"
#include "help/contact_screen.h"
#include "help/knowledge_screen.h"
#include "livestock/livestock_screen.h"
#include "livestock/allocation_screen.h"
#include "plan/balance_screen.h"
#include "plan/farm_summary_screen.h"
#include "plan/max_dose_screen.h"
#include "plan/nitrogen_plan_screen.h"
#include "plan/nutrient_plan_screen.h"
#include "plan/records_screen.h"

namespace ravelta {

namespace {

// The factory captures the context and the parts by reference, so they must outlive the registry.
// Each call returns a newly built widget.
template <class T, class... Parts>
void Register(AppContext& ctx, Parts&... parts) {
  ctx.screens.add(T::kId, [&ctx, &parts...]() -> QWidget* { return new T(ctx.kit(), parts...); });
}

template <class T>
void RegisterPlanScreen(AppContext& ctx) {
  // Every plan screen takes the same bundle of kit, session, indicators and report, built afresh
  // for each construction.
  ctx.screens.add(T::kId, [&ctx]() -> QWidget* {
    return new T(PlanScreenParts{ctx.kit(), ctx.session, ctx.planIndicators, ctx.planReport});
  });
}

}  // namespace

void RegisterScreens(AppContext& ctx) {
  Register<FarmScreen>(ctx, ctx.session, ctx.herd, ctx.planReport);
  Register<FieldDataScreen>(ctx, ctx.session);
  Register<LivestockScreen>(ctx, ctx.herd, ctx.session);
  Register<AllocationScreen>(ctx, ctx.herd, ctx.session);
  RegisterPlanScreen<NitrogenPlanScreen>(ctx);
  RegisterPlanScreen<MaxDoseScreen>(ctx);
  RegisterPlanScreen<NutrientPlanScreen>(ctx);
  RegisterPlanScreen<BalanceScreen>(ctx);
  Register<RecordsScreen>(ctx, ctx.records, ctx.session);
  Register<FarmSummaryScreen>(ctx, ctx.session);
  Register<ExchangeScreen>(ctx, ctx.session, ctx.herd, ctx.records);
  Register<LimeScreen>(ctx, ctx.liming);
  Register<LimeCostScreen>(ctx, ctx.liming);
  Register<MicroScreen>(ctx);
  Register<SelectionScreen>(ctx);
  Register<HortiScreen>(ctx);
  Register<KnowledgeScreen>(ctx);
  Register<ContactScreen>(ctx);
}

}  // namespace ravelta
