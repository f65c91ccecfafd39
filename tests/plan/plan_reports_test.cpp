// The plan printouts written by "ravelta report": what the adviser reads in the PDF (farm,
// year, every field once, numbers with the decimal comma), the 170 kg N/ha gate of the plan,
// one file per farm, and the failures that leave no file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/command_output.h"
#include "common/test_db.h"
#include "plan/report_command.h"
#include "store/database.h"
#include "store/version.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

// Each call runs the report command with its output captured, so a test can compare the exit
// status and the texts written to standard output and standard error.
CommandOutcome PrintReport(const QStringList& args) { return RunCaptured(RunReportCommand, args); }

// Standard-error warning expected from every plan printout except "input" in these tests, because
// the fields' figures are inserted straight into the table rather than computed; it names Nowak's
// 2025 fields 1 and 2.
const QString kOutdated = QStringLiteral("Uwaga: Plan nieaktualny lub niepełny dla pól: 1, 2.\n");

// Collects every line of the extracted PDF text that contains part; a count of one shows a field
// was printed exactly once.
QStringList LinesWith(const QString& text, const QString& part) {
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (line.contains(part)) lines << line;
  return lines;
}

// The figures that differ between test fields; corrected becomes the stored dane_wprow flag,
// "True" or "False".
struct Field {
  QString rolnik;
  int rok;
  QString nrPola, nrDzialki, crop;
  double area, naturalN;
  bool corrected = false;
};

// A field with every figure the printouts show; the ones that differ between fields are given.
void AddField(const Field& f) {
  // The bound values must follow the question marks in order: area fills both powierz_uprawy and
  // the two area-scaled doses, nawoz_oblicz_pow = area × 95 and nawoz_oblicz_pow_m = area × 130.
  // For area 2.75 these are 261.25 and 357.5, printed "261,25" and "357,5"; for area 10 the second
  // is 1300.
  Exec(QStringLiteral(
           "INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, nr_dzialki, gatunek_rosliny, powierz_uprawy, pobr_natb_n, "
           "prog_plon, nawoz_nat1_system, nawoz_nat1_zwierze, nawoz_nat1_dawka, nawoz_nat1_termin, nawoz_org, nawoz_org_dawka, "
           "nawoz_oblicz_dawka, nawoz_oblicz_dawka1, nawoz_oblicz_dawka2, nawoz_oblicz_dawka3, nawoz_oblicz_pow, "
           "nawoz_oblicz_dawka_m, nawoz_oblicz_pow_m, oblicz_dawka1_cao, oblicz_dawka2_cao, oblicz_dawka_p2o5, oblicz_dawka_k20, "
           "oblicz_dawka_mgo, oblicz_dawka_so4, odczyn, fosfor_zasob, potas_zasob, magnez_zasob, pobrb_n, bilans_azot, "
           "bilans_fosfor, przyrost_fosfor, psaturation, dane_wprow) "
           "VALUES (?,?,?,?,?,?,?, 6.5, 'Obornik', 'Bydło', 20, 'wiosna', 'Kompost', 10, 95, 50, 45, 0, ?, 130, ?, "
           "1.5, 0.5, 60, 80, 20, 15, 6.2, 'średnia', 'wysoka', 'niska', 140, 10.5, -4, 0.12, 12.34, ?)"),
       {f.rok, f.rolnik, f.nrPola, f.nrDzialki, f.crop, f.area, f.naturalN, f.area * 95, f.area * 130,
        f.corrected ? QStringLiteral("True") : QStringLiteral("False")});
}

// Each test gets its own temporary database and output directory, so files written by one test
// never reach another.
class PlanReportsTest : public ::testing::Test {
 protected:
  // Nowak has rows for 2024 and 2025, Kowalski's only field is above 170, and the 2024 field must
  // never appear in a 2025 printout.
  void SetUp() override {
    // A farm kept over two years prints the row of the year asked for.
    Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik, nr_armir) VALUES (2024, 'Nowak', '111'), "
                        "(2025, 'Nowak', '222'), (2025, 'Kowalski', '333')"));
    AddField({"Nowak", 2025, "1", "DZ-101", "Pszenica ozima", 2.75, 120, true});
    AddField({"Nowak", 2025, "2", "DZ-102", "Kukurydza na ziarno", 10, 170});
    AddField({"Nowak", 2024, "1", "DZ-OLD", "Rzepak ozimy", 3, 50});
    AddField({"Kowalski", 2025, "1", "DZ-K1", "Jęczmień jary", 4, 171});
    // The database is closed so the command opens the file itself; tests that add rows reopen it
    // and close it again before printing.
    CloseDatabase();
  }
  // Argument positions are fixed: [0] kind, [2] database path, [3] and [4] the --farm pair, [6]
  // the year. The failure test edits these indexes directly.
  QStringList args(const QString& kind, const QString& farm, const QString& pdf) const {
    return {kind, QStringLiteral("--db"), db.path(), QStringLiteral("--farm"), farm, QStringLiteral("--year"),
            QStringLiteral("2025"), QStringLiteral("--pdf"), pdf};
  }
  QString pdf(const QString& name) const { return out.filePath(name); }

  TempDatabase db;
  QTemporaryDir out;
};

// Runs every printout kind for Nowak in 2025 and checks the page header items, this kind's own
// figures and that only Nowak's 2025 fields appear.
TEST_F(PlanReportsTest, EveryPrintoutHoldsTheFarmTheYearAndEachFieldOnce) {
  const struct {
    const char* kind;
    const char* title;
    QStringList figures;  // what this printout shows of the fields
  } cases[] = {
      {"input", "DANE WEJŚCIOWE", {"222", "Pszenica ozima", "6,2"}},
      {"plan-n", "PLAN NAWOŻENIA AZOTEM", {"261,25", "Obornik Bydło", "wiosna", "Kompost", "50", "45", "12,75"}},
      {"max-n", "MAKSYMALNA DAWKA NAWOŻENIA AZOTEM", {"357,5", "1300", "6,5"}},
      {"plan", "PLAN NAWOŻENIA", {"*Dawki nawozów skorygowane przez Rolnika", "1,5", "0,5", "średnia", "wysoka", "261,25"}},
      {"balance", "BILANS", {"12,34", "0,12", "10,5", "-4", "140"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const QString file = pdf(QString::fromLatin1(c.kind) + QStringLiteral(".pdf"));
    const CommandOutcome r = PrintReport(args(QString::fromLatin1(c.kind), QStringLiteral("Nowak"), file));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Standard output names the written file and its page count, here one page.
    EXPECT_EQ(r.out, QStringLiteral("Zapisano %1 (stron: 1)\n").arg(file));
    // The figures are written by hand, not computed: every plan printout says so and prints.
    EXPECT_EQ(r.err, QLatin1String(c.kind) == QLatin1String("input") ? QString() : kOutdated);
    const QString text = PdfText(file);
    for (const QString& part : {QString::fromUtf8(c.title), QStringLiteral("Opracowano w RAVELTA wer. ") + kVersion,
                                QStringLiteral("Rok zbioru: 2025"), QStringLiteral("Strona: 1 / 1"), QStringLiteral("2,75")})
      EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Gospodarstwo:\\s+Nowak")))) << text.toStdString();
    for (const QString& figure : c.figures) EXPECT_TRUE(text.contains(figure)) << figure.toStdString();
    // Numbers must use the decimal comma only; the dot form of the area must not appear anywhere.
    EXPECT_FALSE(text.contains(QStringLiteral("2.75")));
    for (const char* field : {"DZ-101", "DZ-102"})
      EXPECT_EQ(LinesWith(text, QString::fromLatin1(field)).size(), 1) << field << "\n" << text.toStdString();
    // Excludes the 2024 field, Kowalski's field and the 2024 farm row's nr_armir.
    for (const char* other : {"DZ-OLD", "DZ-K1", "111"}) EXPECT_FALSE(text.contains(QString::fromLatin1(other))) << other;
  }
}

// Only DZ-101 was inserted with corrected set, so only its plot code is followed by the asterisk.
TEST_F(PlanReportsTest, TheCorrectedFieldIsMarkedInThePlan) {
  const CommandOutcome r = PrintReport(args(QStringLiteral("plan"), QStringLiteral("Nowak"), pdf(QStringLiteral("plan.pdf"))));
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  const QString text = PdfText(pdf(QStringLiteral("plan.pdf")));
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("DZ-101\\s+\\*")))) << text.toStdString();
  EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("DZ-102\\s+\\*")))) << text.toStdString();
}

TEST_F(PlanReportsTest, LivestockPrintsTheComputedListForThePlanYear) {
  // SetUp left the database closed, so it is opened for the insert and closed again before the
  // command runs.
  OpenDatabase();
  Exec(QStringLiteral("INSERT INTO vesk_prod_zwierzeca (rok, rolnik, rodzaj_zwierzat, system_utrzymania, okres_przebywania, "
                      "stan_poczatkowy) VALUES (2025, 'Nowak', 'Bydło / Buhaje', 'Płytka ściółka', 12, 4)"));
  CloseDatabase();
  const CommandOutcome r = PrintReport(args(QStringLiteral("livestock"), QStringLiteral("Nowak"), pdf(QStringLiteral("zw.pdf"))));
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  const QString text = PdfText(pdf(QStringLiteral("zw.pdf")));
  for (const char* part : {"PRODUKCJA NAWOZÓW NATURALNYCH", "Do planu na rok: 2025", "Gospodarstwo: Nowak", "Bydło / Buhaje",
                           "Suma DJP: 5,6", "Strona: 1 / 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
}

// Natural N above 170 kg N/ha on a printed field refuses the plan, names the field, and only the
// plan; another farm's field above it (Kowalski's) does not.
TEST_F(PlanReportsTest, ThePlanIsRefusedAbove170AndPrintsAtExactly170) {
  // Only field 2 is named: Kowalski's 171 belongs to another farm and does not block Nowak's plan.
  const QString refusal = QStringLiteral(
      "Przekroczenie dawki 170 kg N/ha w nawozach naturalnych.\nZmniejsz dawkę nawozu naturalnego!\nWydruk nie jest możliwy.\n"
      "Pola powyżej 170 kg N/ha w nawozach naturalnych: 2.\n");
  const struct {
    double naturalN;
    bool prints;
  } cases[] = {{170, true}, {170.01, false}, {171, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.naturalN);
    OpenDatabase();
    Exec(QStringLiteral("UPDATE vesk_plan_nawoz_azot SET pobr_natb_n=? WHERE nr_dzialki='DZ-102'"), {c.naturalN});
    CloseDatabase();
    // Each case writes to its own file name, so a file left by an earlier case cannot satisfy a
    // later existence check.
    const QString file = pdf(QStringLiteral("plan-%1.pdf").arg(c.naturalN));
    const CommandOutcome r = PrintReport(args(QStringLiteral("plan"), QStringLiteral("Nowak"), file));
    // A refusal exits with 1, writes no file and prints nothing on standard output.
    EXPECT_EQ(r.status, c.prints ? 0 : 1);
    EXPECT_EQ(QFileInfo::exists(file), c.prints);
    EXPECT_EQ(r.err, c.prints ? kOutdated : refusal);
    EXPECT_EQ(r.out.isEmpty(), !c.prints);
  }
  // The other printouts show such a field as it is.
  const CommandOutcome nitrogen = PrintReport(args(QStringLiteral("plan-n"), QStringLiteral("Kowalski"), pdf(QStringLiteral("n.pdf"))));
  EXPECT_EQ(nitrogen.status, 0) << nitrogen.err.toStdString();
  EXPECT_TRUE(PdfText(pdf(QStringLiteral("n.pdf"))).contains(QStringLiteral("171")));
}

// Pusty has no fields, so it gets no file; Kowalski's field above 170 refuses its plan, which
// makes the whole run exit with 1 while the other farms' files are still written.
TEST_F(PlanReportsTest, AllFarmsWritesAFilePerFarmWithFieldsAndSkipsARefusedOne) {
  OpenDatabase();
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2025, 'Gosp. A/B'), (2025, 'Pusty')"));
  AddField({"Gosp. A/B", 2025, "7", "DZ-AB", "Owies", 1, 30});
  CloseDatabase();
  // This directory does not exist yet; the command must create it.
  const QString dir = out.filePath(QStringLiteral("wydruki"));  // made when missing
  const CommandOutcome r = PrintReport({QStringLiteral("plan"), QStringLiteral("--db"), db.path(), QStringLiteral("--all-farms"),
                            QStringLiteral("--year"), QStringLiteral("2025"), QStringLiteral("--pdf"), dir});
  EXPECT_EQ(r.status, 1);
  // The slash in "Gosp. A/B" becomes an underscore in the file name, while the farm name inside
  // the PDF keeps the slash.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("Plan_nawozenia_2025_Gosp. A_B.pdf"), QStringLiteral("Plan_nawozenia_2025_Nowak.pdf")}));
  EXPECT_TRUE(r.err.contains(QStringLiteral("Wydruk nie jest możliwy.\nPola powyżej 170 kg N/ha w nawozach naturalnych: 1.\n"
                                            "Nie zapisano wydruku gospodarstwa „Kowalski”.")))
      << r.err.toStdString();
  const QString nowak = PdfText(QDir(dir).filePath(QStringLiteral("Plan_nawozenia_2025_Nowak.pdf")));
  EXPECT_TRUE(nowak.contains(QStringLiteral("DZ-102")));
  // Each farm's file holds only its own fields.
  EXPECT_FALSE(nowak.contains(QStringLiteral("DZ-AB")));
  EXPECT_TRUE(PdfText(QDir(dir).filePath(QStringLiteral("Plan_nawozenia_2025_Gosp. A_B.pdf"))).contains(QStringLiteral("Gosp. A/B")));
}

TEST_F(PlanReportsTest, FailuresSayWhyAndWriteNothing) {
  // An ordinary file named "plik" blocks any path below it, so writing plik/x.pdf must fail.
  QFile blocker(out.filePath(QStringLiteral("plik")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString pdfOk = pdf(QStringLiteral("x.pdf"));
  QStringList missingDb = args(QStringLiteral("plan-n"), QStringLiteral("Nowak"), pdfOk);
  // Points the database path at a file that does not exist.
  missingDb[2] = out.filePath(QStringLiteral("brak.db"));
  QStringList bothFarms = args(QStringLiteral("plan-n"), QStringLiteral("Nowak"), pdfOk);
  bothFarms << QStringLiteral("--all-farms");
  QStringList noFarm = args(QStringLiteral("plan-n"), QStringLiteral("Nowak"), pdfOk);
  // Removes the --farm flag together with its name, leaving neither --farm nor --all-farms.
  noFarm.remove(3, 2);
  QStringList shortYear = args(QStringLiteral("plan-n"), QStringLiteral("Nowak"), pdfOk);
  // Replaces the four-digit year with a two-digit one.
  shortYear[6] = QStringLiteral("25");
  const struct {
    QStringList args;
    int status;
    QString says;
  } cases[] = {
      {args(QStringLiteral("plan-n"), QStringLiteral("Nikt"), pdfOk), 1, QStringLiteral("Nie ma gospodarstwa „Nikt” w bazie.")},
      {missingDb, 1, QStringLiteral("Brak bazy danych „") + out.filePath(QStringLiteral("brak.db"))},
      {args(QStringLiteral("plan-n"), QStringLiteral("Nowak"), out.filePath(QStringLiteral("plik/x.pdf"))), 1,
       QStringLiteral("Nie można zapisać pliku ") + out.filePath(QStringLiteral("plik/x.pdf"))},
      {args(QStringLiteral("wykres"), QStringLiteral("Nowak"), pdfOk), 2, QStringLiteral("nieznany rodzaj wydruku „wykres”")},
      {bothFarms, 2, QStringLiteral("podaj --farm NAZWA albo --all-farms")},
      {noFarm, 2, QStringLiteral("podaj --farm NAZWA albo --all-farms")},
      {shortYear, 2, QStringLiteral("rok musi mieć cztery cyfry: 25")},
  };
  // Every case shares pdfOk, so after any case that file must still be absent, meaning no failure
  // leaves a partial PDF.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const CommandOutcome r = PrintReport(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdfOk));
    // A missing database is reported without creating an empty file at that path.
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("brak.db"))));
  }
}

}  // namespace
