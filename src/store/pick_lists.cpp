#include "store/pick_lists.h"

#include <QSqlQuery>

#include "store/database.h"
#include "store/vocabulary.h"
#include "store/dataset.h"

namespace ravelta {
namespace {

// The first column of every row as the drop-down shows it (a real with the decimal comma).
QStringList Texts(const QStringList& lines, const QVariantList& values = {}) {
  QSqlQuery q = Exec(lines.join(QLatin1Char('\n')), values);
  QStringList texts;
  while (q.next()) texts << Dataset::ValueToText(q.value(0));
  return texts;
}

// A drop-down offers each entry once: the first of equal entries stays where it stands.
void KeepFirstOfEach(QStringList& list) { list.removeDuplicates(); }

}  // namespace

PickLists RefreshPickLists() {
  PickLists p;
  const QString empty;

  // Natural fertiliser kinds, in table order, then the three bought-in kinds.
  p.naturalFertiliserKinds = Texts({QStringLiteral("select system_rodzaj from vesk_prod_nawoz_natural"),
                                    QStringLiteral("group by system_rodzaj order by min(id)")});
  p.naturalFertiliserKinds << PurchasedNaturalKinds();
  KeepFirstOfEach(p.naturalFertiliserKinds);

  // Animal groups, after the mixed manure.
  p.animalGroups << QStringLiteral("Mieszane")
                 << Texts({QStringLiteral("select grupa_zwierze from vesk_prod_nawoz_natural"),
                                         QStringLiteral("group by grupa_zwierze order by min(id)")});

  // The crops of the uptake table, each name once, into six lists.
  QStringList crops =
      Texts({QStringLiteral("select gatunek_rosliny from vesk_pobr_jedn_ravelta2"), QStringLiteral("order by gatunek_rosliny")});
  KeepFirstOfEach(crops);
  p.fieldCrops << empty << crops << QStringLiteral("Inne");
  p.previousCrops << empty << QStringLiteral("Ugór") << crops << QStringLiteral("Inne");
  p.fieldListCropFilter << empty << crops;
  p.recordsCrops = crops;
  p.recordsCropFilter << empty << crops;
  p.importCrops = crops;

  // Catch crops: those leaving nitrogen after legumes, without the two root crops.
  p.catchCrops << empty
               << Texts({QStringLiteral("select gatunek_rosliny from vesk_pobr_jedn_ravelta2"), QStringLiteral("Where n_po_bobowate>0"),
                         QStringLiteral("and gatunek_rosliny<>? and gatunek_rosliny<>?"), QStringLiteral("order by gatunek_rosliny")},
                        {QStringLiteral("Burak cukrowy"), QStringLiteral("Inne korzeniowe (okopowe)")});
  KeepFirstOfEach(p.catchCrops);

  // Crops with micronutrient limits.
  p.micronutrientCrops =
      Texts({QStringLiteral("select distinct gatunek_rosliny from vesk_naw_mikro_liczby"), QStringLiteral("order by gatunek_rosliny")});

  // The pH steps of the grassland lime table.
  p.limingPh = Texts({QStringLiteral("select distinct ph from vesk_dawka_wapna_tuz"), QStringLiteral("order by ph")});

  // Farm and bought-in natural fertilisers, the separator, then the mineral fertilisers.
  p.recordsFertilisers << empty << QStringLiteral("Obornik z gospodarstwa") << QStringLiteral("Gnojowica/gnojówka z gospodarstwa")
                       << QStringLiteral("Obornik z zakupu") << QStringLiteral("Gnojowica/gnojówka z zakupu")
                       << QStringLiteral("Inny nawóz z zakupu") << kFertiliserSeparator
                       << Texts({QStringLiteral("select distinct nawoz_nazwa from vesk_nawozy"), QStringLiteral("order by nawoz_nazwa")});

  // Animal categories of the livestock-unit table.
  p.livestockKinds << empty
                   << Texts({QStringLiteral("select distinct rodzaj_zwierzat from vesk_djp"), QStringLiteral("order by rodzaj_zwierzat")});
  return p;
}

}  // namespace ravelta
