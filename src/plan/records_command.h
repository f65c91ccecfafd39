#pragma once
// "ravelta records": the fertiliser register of a farm and year, without a window.
#include <QString>
#include <QStringList>

namespace ravelta {

inline const QString kRecordsUsage = QStringLiteral("records [--db PLIK] --farm NAZWA --year RRRR --recompute");

// --recompute: "Oblicz" of the records screen on every record its list shows for the farm and
// year (every fertiliser, field and crop), in one transaction, then one line per record:
// Id;nr_pola;nr_dzialki;rodzaj_nawozu;dawka_nawozu_ha;dawka_nawozu_pow;dawka_fosfor;
// dawka_potas;dawka_magnez;dawka_wapn;dawka_siarka. A record that cannot be computed stores
// nothing at all ("Nic nie zapisano: ..." on stderr, exit 1).
int RunRecordsCommand(const QStringList& args);

}  // namespace ravelta
