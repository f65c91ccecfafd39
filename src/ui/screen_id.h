#pragma once
// The program's screens, by which one screen opens another through the navigator. The app
// registers each screen class under its id; a screen never names another screen's class.
namespace ravelta {

enum class ScreenId {
  Farm,           // "Dane wejściowe"
  FieldData,      // "Dane agrochemiczne działki"
  NitrogenPlan,   // "Plan nawożenia azotem"
  MaxDose,        // "Maksymalna dawka azotu"
  NutrientPlan,   // "Plan nawożenia N P K Mg CaO S"
  Records,        // "Ewidencja nawożenia"
  Balance,        // "Bilans N P K Mg Psat"
  Livestock,      // "Produkcja zwierzęca"
  Exchange,       // "Import / eksport danych"
  Lime,           // "Wapnowanie"
  LimeCost,       // "Kalkulator kosztów wapnowania"
  Micro,          // "Nawożenie mikroelementami"
  Selection,      // "Dobór nawozów"
  Horticulture,   // "Zalecenia ogrodnicze"
  Knowledge,      // "Wiedza"
  Contact,        // "Kontakt z Doradcą"
  FarmSummary,    // "Podsumowanie gospodarstwa"
  Allocation,     // "Przydział nawozów naturalnych"
};

// What the opener asks of a screen beyond showing it. The opened screen reads it from the
// navigator's `opened` signal.
enum class OpenRequest {
  Show,
  FromFarmScreen,           // opened by a button of "Dane wejściowe"
  ImportArimr,              // "Import ARiMR" of "Dane wejściowe", crops as they are
  ImportArimrPreviousCrop,  // the same with "przedplon" ticked
  ImportIrz,                // "Import IRZ" of "Produkcja zwierzęca"
  ImportStanyCc,            // "Imp. Stany_CC" of "Produkcja zwierzęca"
};

}  // namespace ravelta
