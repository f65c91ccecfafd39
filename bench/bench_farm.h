/*
 * Shared setup for the recalc benchmarks that include it: the farm name and year they compute by,
 * and AddFields, which fills vesk_plan_nawoz_azot with synthetic fields in one transaction.
 * AddFields only inserts field rows, so the caller must already have set a database path and
 * created the schema. No farm row or herd is added here.
 */
#pragma once
// The 1,000-field test farm the recalc benchmarks share: natural and organic fertilisers,
// every soil category and crop kind, both soil-test methods.
#include <QString>
#include <QStringList>

#include "store/database.h"

// inline gives every including file one shared definition of these constants.
inline const QString kFarm = QStringLiteral("Gospodarstwo wzorcowe");
inline const QString kYear = QStringLiteral("2025");

// Field i gets nr_dzialki i+1 on nr_pola i/4+1. Both lists hold six entries and are indexed by i %
// 6, so each crop is always paired with the same soil. przyoranie is True on odd i, and
// gatunek_miedzyplon is filled only when i is a multiple of 3.
inline void AddFields(int count) {
  const QStringList crops = {QStringLiteral("Pszenica ozima"), QStringLiteral("Rzepak, nasiona"), QStringLiteral("Burak cukrowy"),
                             QStringLiteral("Kukurydza na ziarno"), QStringLiteral("Ruń TUZ"), QStringLiteral("Lucerna, z. m.")};
  const QStringList soils = {QStringLiteral("1 - bardzo lekka"), QStringLiteral("2 - lekka"), QStringLiteral("3 - średnia"),
                             QStringLiteral("4 - ciężka"), QStringLiteral("6 - organiczna 10-20 % MO"), QStringLiteral("11 - TUZ średnia")};
  ravelta::Transaction t;
  for (int i = 0; i < count; ++i) {
    // For i % 4 == 0 the row sets mehlich True and egner False; every other row gets the reverse.
    const bool mehlich = i % 4 == 0;
    // odczyn and siarka step by 0.1 through (i % 20) / 10.0, so odczyn runs from 4.3 to 6.2 and
    // siarka from 0.3 to 2.2. The second natural entry and the organic entry are the same on every
    // field.
    ravelta::Exec(
        QStringLiteral(
            "INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, powierz_uprawy, gatunek_rosliny, prog_plon, "
            "przyoranie, gatunek_przedplon, plon_przedplon, produkt_uboczny, obornik_przedplon, gatunek_miedzyplon, "
            "kat_agro_gleby, odczyn, corg, azot_gleba, egner, mehlich, procent, fosfor, potas, magnez, siarka, glin, zelazo, "
            "nawoz_nat1_system, nawoz_nat1_zwierze, nawoz_nat1_dawka, nawoz_nat1_termin, "
            "nawoz_nat2_system, nawoz_nat2_zwierze, nawoz_nat2_dawka, nawoz_nat2_termin, nawoz_nat2_azot, "
            "nawoz_org, nawoz_org_dawka, nawoz_org_azot, nawoz_org_fosfor, nawoz_org_potas, nawoz_org_magnez) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {kYear, kFarm, QString::number(i + 1), QString::number(i / 4 + 1), 2.5 + i % 7, crops[i % crops.size()],
         4.0 + i % 5, i % 2 ? QStringLiteral("True") : QStringLiteral("False"), QStringLiteral("Burak cukrowy"), 50.0,
         QStringLiteral("True"), QStringLiteral("False"), i % 3 ? QString() : QStringLiteral("Lucerna, z. m."),
         soils[i % soils.size()], 4.3 + (i % 20) / 10.0, 12.0, 40.0 + i % 50, mehlich ? QStringLiteral("False") : QStringLiteral("True"),
         mehlich ? QStringLiteral("True") : QStringLiteral("False"), QStringLiteral("True"), 5.0 + i % 30, 8.0 + i % 25,
         3.0 + i % 12, 0.3 + (i % 20) / 10.0, 900.0, 1100.0,
         QStringLiteral("Obornik z głębokiej ściółki"), QStringLiteral("Bydło / Krowy mleczne >8 tys. l/rok"), 20.0 + i % 10,
         i % 2 ? QStringLiteral("jesień") : QStringLiteral("wiosna"),
         QStringLiteral("Gnojowica/nawozy płynne z zakupu"), QStringLiteral("Mieszane"), 15.0, QStringLiteral("wiosna"), 0.4,
         QStringLiteral("Produkt pofermentacyjny (frakcja stała) / wiosna"), 5.0, 1.7, 1.3, 2.0, 0.4});
  }
  // Rows written by the loop become visible only at this commit.
  t.commit();
}
