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
  // Step 1, field agrochemical data screen (Form11): "Rodzaj nawozu I" and "Rodzaj nawozu II".
  QStringList naturalFertiliserKinds;
  // Step 2, Form11: the animal-group list under each of those two.
  QStringList animalGroups;

  // Step 3, farm-and-field screen (Form2): "Gatunek rośliny" of the field (empty, crops, "Inne").
  QStringList fieldCrops;
  // Step 3, Form2: "Gatunek przedplonu" (empty, "Ugór", crops, "Inne").
  QStringList previousCrops;
  // Step 3, Form2: the field-list filter "Gatunek rośliny:" (empty, crops).
  QStringList fieldListCropFilter;
  // Step 4, Form2: the catch crop, "Gutunek międzyplonu" (empty, crops after legumes).
  QStringList catchCrops;

  // Step 3, fertiliser-records screen (Form6): "Gatunek rośliny" (crops only).
  QStringList recordsCrops;
  // Step 3, Form6: the filter "Gatunek rośliny:" (empty, crops).
  QStringList recordsCropFilter;
  // Step 7, Form6: "Rodzaj nawozu" (six fixed entries, the separator, fertiliser names).
  QStringList recordsFertilisers;

  // Step 3, import/export screen (Form19): "Gatunek rośliny" (crops only).
  QStringList importCrops;

  // Step 5, micronutrient screen (Form7): "Rodzaj uprawy".
  QStringList micronutrientCrops;
  // Step 6, liming-dose screen (Form14): "Odczyn gleby (pHKCl)", with the decimal comma.
  QStringList limingPh;
  // Step 8, livestock screen (Form16): "rodzaj zwierząt" (empty, animal categories).
  QStringList livestockKinds;
};

// Reads every list from the open database in the order of the login's eight steps.
// Throws DbError when a reference table is missing.
PickLists RefreshPickLists();

}  // namespace ravelta
