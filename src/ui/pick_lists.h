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
  // Field agrochemical data (Form11), "Rodzaj nawozu I" and "II": the natural-fertiliser kinds
  // of the production table, then the three bought-in kinds.
  QStringList naturalFertiliserKinds;
  // Form11, the animal groups under each of those two: "Mieszane", then the table's groups.
  QStringList animalGroups;

  // Farm and fields (Form2), "Gatunek rośliny" of the field: empty, the crops, "Inne".
  QStringList fieldCrops;
  // Form2, "Gatunek przedplonu": empty, "Ugór", the crops, "Inne".
  QStringList previousCrops;
  // Form2, the field-list filter "Gatunek rośliny:": empty, the crops.
  QStringList fieldListCropFilter;
  // Form2, the catch crop "Gutunek międzyplonu": empty, the crops that leave nitrogen.
  QStringList catchCrops;

  // Fertiliser records (Form6), "Gatunek rośliny": the crops only.
  QStringList recordsCrops;
  // Form6, the filter "Gatunek rośliny:": empty, the crops.
  QStringList recordsCropFilter;
  // Form6, "Rodzaj nawozu": six fixed entries, the separator, the fertiliser names.
  QStringList recordsFertilisers;

  // Import and export (Form19), "Gatunek rośliny": the crops only.
  QStringList importCrops;

  // Micronutrients (Form7), "Rodzaj uprawy".
  QStringList micronutrientCrops;
  // Liming dose (Form14), "Odczyn gleby (pHKCl)", with the decimal comma.
  QStringList limingPh;
  // Livestock (Form16), "rodzaj zwierząt": empty, the animal categories.
  QStringList livestockKinds;
};

// Reads every list from the open database, as the login does.
// Throws DbError when a reference table is missing.
PickLists RefreshPickLists();

}  // namespace ravelta
