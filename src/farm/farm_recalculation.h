#pragma once
// "Przelicz wszystkie pola" of "Dane wejściowe": the plan of every field of the current farm and
// year computed again in one run, under a progress dialog that can stop it.
#include "ui/screen_kit.h"

class QWidget;

namespace ravelta {

class FieldLeaving;
class FieldSession;

// Leaves the field being edited first (FieldLeaving), then runs RecalculateFarm for s_rolnik and
// s_rok. "Przerwij" stops the run and nothing of it is saved. Tells how many fields were
// computed and names those that could not be; reads the field list again. False when nothing
// was saved.
bool RecalculateFarmWithProgress(const ScreenKit& kit, FieldSession& session, FieldLeaving& leaving, QWidget* parent);

}  // namespace ravelta
