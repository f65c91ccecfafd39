#include "app/screens.h"

#include "calculators/horti_screen.h"
#include "exchange/exchange_screen.h"
#include "calculators/lime_cost_screen.h"
#include "calculators/lime_screen.h"
#include "calculators/micro_screen.h"
#include "calculators/selection_screen.h"
#include "farm/farm_screen.h"
#include "farm/field_data_screen.h"
#include "help/contact_screen.h"
#include "help/knowledge_screen.h"
#include "livestock/livestock_screen.h"
#include "plan/balance_screen.h"
#include "plan/max_dose_screen.h"
#include "plan/nitrogen_plan_screen.h"
#include "plan/nutrient_plan_screen.h"
#include "plan/records_screen.h"
#include "ui/app_context.h"

namespace ravelta {

void RegisterScreens(AppContext& ctx) {
  ctx.registerScreen<FarmScreen>();
  ctx.registerScreen<LivestockScreen>();
  ctx.registerScreen<FieldDataScreen>();
  ctx.registerScreen<NitrogenPlanScreen>();
  ctx.registerScreen<MaxDoseScreen>();
  ctx.registerScreen<NutrientPlanScreen>();
  ctx.registerScreen<BalanceScreen>();
  ctx.registerScreen<RecordsScreen>();
  ctx.registerScreen<LimeScreen>();
  ctx.registerScreen<LimeCostScreen>();
  ctx.registerScreen<ContactScreen>();
  ctx.registerScreen<KnowledgeScreen>();
  ctx.registerScreen<ExchangeScreen>();
  ctx.registerScreen<HortiScreen>();
  ctx.registerScreen<MicroScreen>();
  ctx.registerScreen<SelectionScreen>();
}

}  // namespace ravelta
