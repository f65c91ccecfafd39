/*
 * Maps each ScreenId to the name shown to the user and an ASCII settings key, using one constant
 * table searched in order. Both public functions go through Find. An id with no row in the table
 * gets an empty name and a key generated from its enum value.
 */
#include "ui/screen_names.h"

namespace ravelta {
namespace {

// One table row. `key` is plain ASCII and is read as Latin-1; `name` holds Polish letters and is
// read as UTF-8.
struct Names {
  ScreenId id;
  const char* key;
  const char* name;
};

constexpr Names kNames[] = {
    {ScreenId::Farm, "dane_wejsciowe", "Dane wejściowe"},
    {ScreenId::FieldData, "dane_agrochemiczne", "Dane agrochemiczne działki"},
    {ScreenId::NitrogenPlan, "plan_azot", "Plan nawożenia azotem"},
    {ScreenId::MaxDose, "dawka_maksymalna", "Maksymalna dawka azotu"},
    {ScreenId::NutrientPlan, "plan_npk", "Plan nawożenia N P K Mg CaO S"},
    {ScreenId::Records, "ewidencja", "Ewidencja nawożenia"},
    {ScreenId::Balance, "bilans", "Bilans N P K Mg Psat"},
    {ScreenId::Livestock, "produkcja_zwierzeca", "Produkcja zwierzęca"},
    {ScreenId::Exchange, "import_eksport", "Import / eksport danych"},
    {ScreenId::Lime, "wapnowanie", "Wapnowanie"},
    {ScreenId::LimeCost, "koszty_wapnowania", "Kalkulator kosztów wapnowania"},
    {ScreenId::Micro, "mikroelementy", "Nawożenie mikroelementami"},
    {ScreenId::Selection, "dobor_nawozow", "Dobór nawozów"},
    {ScreenId::Horticulture, "zalecenia_ogrodnicze", "Zalecenia ogrodnicze"},
    {ScreenId::Knowledge, "wiedza", "Wiedza"},
    {ScreenId::Contact, "kontakt", "Kontakt z Doradcą"},
    {ScreenId::FarmSummary, "podsumowanie", "Podsumowanie gospodarstwa"},
    {ScreenId::Allocation, "przydzial_nawozow", "Przydział nawozów naturalnych"},
};

// A linear scan over the table. It returns a pointer into the static table, or nullptr for an id
// that has no row, so such an id falls through to the defaults below.
const Names* Find(ScreenId id) {
  for (const Names& n : kNames)
    if (n.id == id) return &n;
  return nullptr;
}

}  // namespace

QString ScreenName(ScreenId id) {
  const Names* n = Find(id);
  // UTF-8 is required because the names carry diacritics; Latin-1 decoding would garble letters
  // such as "ż" or "ę".
  return n ? QString::fromUtf8(n->name) : QString();
}

QString ScreenSettingsKey(ScreenId id) {
  const Names* n = Find(id);
  // The fallback keeps keys distinct for ids missing from the table: an unlisted id whose value is
  // 18 would be stored as "ekran_18".
  return n ? QString::fromLatin1(n->key) : QStringLiteral("ekran_%1").arg(static_cast<int>(id));
}

}  // namespace ravelta
