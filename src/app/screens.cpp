#include "app/screens.h"

#include "calculators/horti_screen.h"
#include "exchange/exchange_screen.h"
#include "calculators/lime_cost_screen.h"
#include "calculators/lime_screen.h"
#include "farm/farm_screen.h"
#include "farm/field_data_screen.h"
#include "help/contact_screen.h"
#include "help/knowledge_screen.h"
#include "livestock/livestock_screen.h"
#include "plan/records_screen.h"
#include "ui/app_context.h"

namespace ravelta {

void RegisterScreens(AppContext& ctx) {
  ctx.registerScreen<FarmScreen>();
  ctx.registerScreen<LivestockScreen>();
  ctx.registerScreen<FieldDataScreen>();
  ctx.registerScreen<RecordsScreen>();
  ctx.registerScreen<LimeScreen>();
  ctx.registerScreen<LimeCostScreen>();
  ctx.registerScreen<ContactScreen>();
  ctx.registerScreen<KnowledgeScreen>();
  ctx.registerScreen<ExchangeScreen>();
  ctx.registerScreen<HortiScreen>();
}

}  // namespace ravelta
