#include "app/screens.h"

#include <QTableView>
#include <QComboBox>

#include "ui/app_context.h"
#include "app/main_screen.h"
#include "farm/farm_screen.h"
#include "farm/field_data_screen.h"
#include "livestock/livestock_screen.h"

namespace ravelta {

void RegisterScreens(AppContext& ctx, MainScreen& main) {
  ctx.registerScreen(QStringLiteral("Form2"), [](AppContext& c) { return new FarmScreen(c); });
  ctx.registerScreen(QStringLiteral("Form16"), [](AppContext& c) { return new LivestockScreen(c); });
  ctx.registerScreen(QStringLiteral("Form11"), [](AppContext& c) { return new FieldDataScreen(c); });

  // After the login the farm-and-field screen takes the year and lists the farms and fields.
  QObject::connect(&main, &MainScreen::loginCompleted, &ctx, [&ctx] {
    auto* farms = ctx.screenAs<FarmScreen>(QStringLiteral("Form2"));
    ctx.run([&] {
      farms->yearList()->setCurrentText(ctx.state.s_rok);
      farms->farmGrid()->hide();
      farms->listFarms();
    });
  });
}

}  // namespace ravelta
