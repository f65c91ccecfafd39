#include "app/screens.h"

#include "app/app_context.h"
#include "app/main_screen.h"

namespace ravelta {

void RegisterScreens(AppContext& ctx, MainScreen& main) {
  (void)ctx;
  (void)main;
}

}  // namespace ravelta
