#pragma once
namespace ravelta {
class AppContext;
// Registers every screen the program has; each is created the first time it is needed.
void RegisterScreens(AppContext& ctx);
}  // namespace ravelta
