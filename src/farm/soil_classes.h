#pragma once
// Soil-test classes of a field: pH, soil nitrogen, magnesium, potassium, phosphorus and
// sulphur, each turned into "bardzo niska" .. "bardzo wysoka" (or the pH names).
#include <QString>

namespace ravelta {

class Dataset;

// The soil-category key of the threshold table: the first two characters of
// `kat_agro_gleby` without spaces, grassland categories read as their arable twins and
// organic ones as "4" or "5".
QString SoilThresholdKey(const QString& katAgroGleby);

// The key the phosphorus thresholds use: "0" for mineral soils, "5" for organic ones.
QString PhosphorusThresholdKey(const QString& soilKey);

// The sulphur class of a value in mg S-SO4 per 100 g.
QString SulphurClass(double siarka);

// Classifies the soil tests of the current row of the field list and saves each class
// into the row (`odczyn_zasob`, `azot_zasob_gleba`, `magnez_zasob`, `potas_zasob`,
// `fosfor_zasob`, `siarka_zasob`). A pending edit is posted first (its failure ignored)
// and typing no longer starts editing. The classes are written in one transaction: when a
// statement fails, everything is rolled back, the list is reread and DbError is thrown.
// Does nothing when the list has no current row.
void ClassifySoilContent(Dataset& fields);

}  // namespace ravelta
