#pragma once
namespace ravelta {
class AppContext;
// Registers every screen of the program under its id, each given the parts it uses.
void RegisterScreens(AppContext& ctx);
}  // namespace ravelta
