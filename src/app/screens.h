#pragma once
namespace ravelta {
class AppContext;
class MainScreen;
// Registers every screen the program has, by form name, and connects what the login and
// the main screen's check boxes pass on to them.
void RegisterScreens(AppContext& ctx, MainScreen& main);
}  // namespace ravelta
