// The program as an adviser's script runs it: `ravelta create-db` and nothing else (no login),
// then the subcommands that read the reference tables.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "common/test_db.h"
#include "store/database.h"
#include "store/reference_data.h"

using namespace ravelta;
using ravelta::test::RowCount;

namespace {

struct Outcome {
  int status;
  QString out, err;
};

// The program in its own process, as a script starts it.
Outcome Ravelta(const QStringList& args) {
  CloseDatabase();  // the database is the other process's until it ends
  QProcess p;
  p.start(QStringLiteral(RAVELTA_PROGRAM), args);
  if (!p.waitForFinished(120000)) return {-1, QString(), p.errorString()};
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

class CreatedDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.filePath(QStringLiteral("biuro.db"));
    const Outcome r = Ravelta({QStringLiteral("create-db"), QStringLiteral("--db"), path_});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    SetDatabasePath(path_);
    Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2025, ?)"), {kFarm});
  }
  void TearDown() override { CloseDatabase(); }

  QStringList Common() const {
    return {QStringLiteral("--db"), path_, QStringLiteral("--farm"), kFarm, QStringLiteral("--year"), QStringLiteral("2025")};
  }

  const QString kFarm = QStringLiteral("Kowalski");
  QTemporaryDir dir_;
  QString path_;
};

}  // namespace

TEST_F(CreatedDatabase, HoldsEveryReferenceTableAndTheAgencyImportFindsItsCrops) {
  for (int n = 1; n <= 16; ++n) EXPECT_GT(RowCount(ReferenceTable(n)), 0) << ReferenceTable(n).toStdString();

  const QString parcels = dir_.filePath(QStringLiteral("dzialki.csv"));
  QFile f(parcels);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("oznaczenie,grupa,pow,roslina,a,b,c,d,e,f,dzialka,g\n"
          "1,A,2,pszenica ozima,x,x,x,x,x,x,PL.1,N\n"
          "2,A,3,burak,x,x,x,x,x,x,PL.2,N\n");
  f.close();
  const Outcome r = Ravelta(QStringList{QStringLiteral("import"), QStringLiteral("arimr"), parcels} + Common());
  ASSERT_EQ(r.status, 0) << r.err.toStdString();

  QStringList crops;
  QSqlQuery q = Exec(QStringLiteral("SELECT gatunek_rosliny FROM vesk_plan_nawoz_azot WHERE rolnik=? ORDER BY Id"), {kFarm});
  while (q.next()) crops << q.value(0).toString();
  EXPECT_EQ(crops, (QStringList{QStringLiteral("Pszenica ozima"), QStringLiteral("Burak cukrowy")}));
}

// Potassium classes by Egner-Riehm at the published limits (very light soil: "bardzo niska" up to
// 2,5, "niska" up to 7,5; organic soil: "bardzo niska" up to 30), and the K2O dose of winter
// wheat at 6 t/ha that follows from them (15 kg K2O per t times 1,5, 1,25 or 1).
TEST_F(CreatedDatabase, PotassiumClassesAtThePublishedLimitsAndTheWheatDose) {
  const struct {
    const char* soil;
    const char* potas;
    const char* cls;
    const char* dose;  // "" where not asserted
  } cases[] = {
      {"1 - bardzo lekka", "2.4", "bardzo niska", "135"}, {"1 - bardzo lekka", "2.5", "bardzo niska", "135"},
      {"1 - bardzo lekka", "2.6", "niska", "112"},        {"1 - bardzo lekka", "7.5", "niska", "112"},
      {"1 - bardzo lekka", "7.6", "średnia", "90"},       {"6 - organiczna 10-20 % MO", "29.4", "bardzo niska", ""},
      {"6 - organiczna 10-20 % MO", "30", "bardzo niska", ""}, {"6 - organiczna 10-20 % MO", "30.5", "niska", ""},
  };
  int field = 0;
  for (const auto& c : cases) {
    Exec(QStringLiteral("INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_dzialki, nr_pola, gatunek_rosliny, kat_agro_gleby, "
                        "prog_plon, powierz_uprawy, przyoranie, obornik_przedplon, produkt_uboczny, procent, egner, mehlich, "
                        "potas) VALUES (2025, ?, ?, ?, 'Pszenica ozima', ?, 6, 1, 'False', 'False', 'False', 'True', 'True', "
                        "'False', ?)"),
         {kFarm, QString::number(++field), QString::number(field), QString::fromUtf8(c.soil), QString::fromLatin1(c.potas).toDouble()});
  }
  const Outcome r = Ravelta(QStringList{QStringLiteral("recalc")} + Common());
  ASSERT_EQ(r.status, 0) << r.err.toStdString();

  QSqlQuery q = Exec(QStringLiteral("SELECT potas_zasob, oblicz_dawka_k20 FROM vesk_plan_nawoz_azot WHERE rolnik=? ORDER BY Id"), {kFarm});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.soil) + ", K2O " + c.potas);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.cls));
    if (*c.dose) {
      EXPECT_EQ(q.value(1).toString(), QString::fromLatin1(c.dose));
    }
  }
}
