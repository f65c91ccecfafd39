#pragma once
// The drop-down lists the login fills from the reference tables ("RefreshPickLists"). They are
// computed once, here, and every screen fills its drop-downs from the list named after it.
#include <QString>
#include <QStringList>

namespace ravelta {

// The separator between the fixed entries and the fertiliser names of the records screen.
inline const QString kFertiliserSeparator = QString(34, QLatin1Char('-'));

class PickLists {
 public:
  // "Dane agrochemiczne działki", "Rodzaj nawozu I" and "II": the natural-fertiliser kinds
  // of the production table, then the three bought-in kinds.
  QStringList naturalFertiliserKinds;
  // "Dane agrochemiczne działki", the animal groups under each of those two: "Mieszane", then
  // the table's groups.
  QStringList animalGroups;

  // "Dane wejściowe", "Gatunek rośliny" of the field: empty, the crops, "Inne".
  QStringList fieldCrops;
  // "Dane wejściowe", "Gatunek przedplonu": empty, "Ugór", the crops, "Inne".
  QStringList previousCrops;
  // "Dane wejściowe", the field-list filter "Gatunek rośliny:": empty, the crops.
  QStringList fieldListCropFilter;
  // "Dane wejściowe", the catch crop "Gutunek międzyplonu": empty, the crops that leave nitrogen.
  QStringList catchCrops;

  // "Ewidencja nawożenia", "Gatunek rośliny": the crops only.
  QStringList recordsCrops;
  // "Ewidencja nawożenia", the filter "Gatunek rośliny:": empty, the crops.
  QStringList recordsCropFilter;
  // "Ewidencja nawożenia", "Rodzaj nawozu": six fixed entries, the separator, the fertiliser names.
  QStringList recordsFertilisers;

  // "Import / eksport danych", "Gatunek rośliny": the crops only.
  QStringList importCrops;

  // "Nawożenie mikroelementami", "Rodzaj uprawy".
  QStringList micronutrientCrops;
  // "Wapnowanie", "Odczyn gleby (pHKCl)", with the decimal comma.
  QStringList limingPh;
  // "Produkcja zwierzęca", "rodzaj zwierząt": empty, the animal categories.
  QStringList livestockKinds;
};

// Reads every list from the open database, as the login does.
// Throws DbError when a reference table is missing.
PickLists RefreshPickLists();

}  // namespace ravelta
