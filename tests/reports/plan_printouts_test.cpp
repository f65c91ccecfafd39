// The delivered plan templates print whole what the agency import and the crop list put in a
// field: four parcels in one cell, the longest crop name; the N P K plan prints the lime dose
// of a very light soil (a dose with no parts I and II) per hectare and per field; every plan
// printout carries the day it was printed.
#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/command_output.h"
#include "common/test_db.h"
#include "plan/plan_reports.h"
#include "plan/report_command.h"
#include "store/database.h"

namespace ravelta {
namespace {

const QString kParcels = QStringLiteral("123/4,125/1,126/2,130/7");
const QString kCrop = QStringLiteral("Mieszanki bobowate z trawami, z. m. na paszę ");

QString Squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// The text in the order it was printed: the lines of one cell one after another.
QString PdfTextInOrder(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("pdftotext failed: ") + p.errorString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

class PlanPrintouts : public ::testing::Test {
 protected:
  void SetUp() override {
    Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rok, rolnik) VALUES (2025, 'Nowak')"));
    // Field 2 plans 90 kg N/ha against a maximum of 80.
    // Field 1: very light soil, lime 3,4 t CaO/ha with no parts I and II, on 2,5 ha.
    Exec(QStringLiteral(
             "INSERT INTO vesk_plan_nawoz_azot (rok, rolnik, nr_pola, nr_dzialki, gatunek_rosliny, powierz_uprawy, prog_plon, "
             "kat_agro_gleby, odczyn, oblicz_dawka_cao, nawoz_nat1_system, nawoz_nat1_zwierze, nawoz_nat1_dawka, "
             "nawoz_oblicz_dawka, nawoz_oblicz_pow, nawoz_oblicz_dawka_m, pobr_natb_n) VALUES "
             "(2025, 'Nowak', '1', ?, ?, 2.5, 30, '1 - b. lekka', 3.8, 3.4, 'Obornik z głębokiej ściółki', "
             "'Bydło mleczne (krowy i jałówki)', 30, 80, 200, 120, 60), "
             "(2025, 'Nowak', '2', '77/1', 'Żyto', 4, 5, '2 - lekka', 5.2, 1.2, '', '', NULL, 90, 360, 80, 0)"),
         {kParcels, kCrop});
    CloseDatabase();
  }

  QString print(const QString& kind, bool inOrder = false) {
    const QString pdf = out.filePath(kind + QStringLiteral(".pdf"));
    const test::CommandOutcome r = test::RunCaptured(
        RunReportCommand, {kind, QStringLiteral("--db"), db.path(), QStringLiteral("--farm"), QStringLiteral("Nowak"),
                           QStringLiteral("--year"), QStringLiteral("2025"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    return inOrder ? PdfTextInOrder(pdf) : test::PdfText(pdf);
  }

  test::TempDatabase db;
  QTemporaryDir out;
};

TEST_F(PlanPrintouts, ParcelsAndCropPrintWholeAndEveryPlanItsDate) {
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  for (const char* kind : {"plan", "plan-n", "max-n", "input", "balance"}) {
    SCOPED_TRACE(kind);
    const QString text = print(QString::fromLatin1(kind), true);
    // Broken over lines inside the cell, but every character there, in order.
    const QString squeezed = Squeezed(text);
    EXPECT_TRUE(squeezed.contains(Squeezed(kParcels))) << text.toStdString();
    if (QLatin1String(kind) != QLatin1String("balance")) {
      EXPECT_TRUE(squeezed.contains(Squeezed(kCrop))) << text.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Data wydruku: ") + today)) << text.toStdString();
  }
}

TEST_F(PlanPrintouts, ThePlanPrintsTheLimeOfEveryFieldPerHectareAndPerField) {
  const QString text = print(QStringLiteral("plan"));
  EXPECT_TRUE(text.contains(QStringLiteral("t/pole"))) << text.toStdString();
  // 3,4 t/ha on 2,5 ha; 1,2 t/ha on 4 ha.
  for (const char* figure : {"3,4", "8,5", "1,2", "4,8"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(figure))) << figure << "\n" << text.toStdString();
}

// The planned dose above the maximum: "!" beside the dose, and the footnote under the table.
TEST_F(PlanPrintouts, ADoseAboveTheMaximumIsMarkedWithAFootnote) {
  for (const char* kind : {"plan", "plan-n", "max-n"}) {
    SCOPED_TRACE(kind);
    const QString text = print(QString::fromLatin1(kind));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b(90|80) !")))) << text.toStdString();
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\d !"))), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(PlanAboveMaximumFootnote())) << text.toStdString();
  }
}

}  // namespace
}  // namespace ravelta
