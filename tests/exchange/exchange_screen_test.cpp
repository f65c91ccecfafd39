#include "exchange/exchange_screen.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "common/screen_test.h"
#include "farm/farm_screen.h"
#include "livestock/livestock_screen.h"
#include "store/database.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

class ExchangeScreenTest : public ScreenTest {
 protected:
  ExchangeScreenTest() {
    AddFarm(QStringLiteral("Kowalski"));
    ctx.session.listFarms();
  }
  QString File(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(db.dir()).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }
  ExchangeScreen* exchange() { return ctx.existingScreen<ExchangeScreen>(); }
};

}  // namespace

// The farm screen's "Import ARiMR" opens the import screen and reads the parcel file with its
// "przedplon" box; the new field shows in the field list at once.
TEST_F(ExchangeScreenTest, FarmScreenImportsParcelsAsPreviousCropsIntoTheFieldList) {
  auto* farm = ctx.showScreen<FarmScreen>();
  QCheckBox* previous = nullptr;
  for (QCheckBox* c : farm->findChildren<QCheckBox*>())
    if (c->text() == QLatin1String("przedplon")) previous = c;
  ASSERT_NE(previous, nullptr);
  ASSERT_TRUE(previous->isEnabled());
  previous->setChecked(true);
  dialogs.files << File(QStringLiteral("p.csv"), "h\n7,A,1.5,kukurydza,x,x,x,x,x,x,PL.1.33,N\n");
  Click(farm, QStringLiteral("Import ARiMR"));

  ASSERT_NE(exchange(), nullptr);
  EXPECT_TRUE(exchange()->isVisible());
  EXPECT_EQ(exchange()->counter()->text(), "Pozycji zaczytano: 1");
  EXPECT_TRUE(exchange()->log()->toPlainText().contains("PL.1.33"));
  EXPECT_EQ(dialogs.messages, QStringList{"Dane upraw zaczytano."});
  ASSERT_EQ(ctx.fields.rowCount(), 1);
  ctx.fields.first();
  EXPECT_EQ(ctx.fields.text("nr_dzialki"), "33");
  EXPECT_EQ(ctx.fields.text("gatunek_przedplon"), "Kukurydza na ziarno");
  EXPECT_EQ(ctx.fields.text("gatunek_rosliny"), "");
}

// The livestock screen's "Import IRZ" clears the log and imports as of "stan na": the registry
// grids open and the livestock list shows the new position, computed by nobody.
TEST_F(ExchangeScreenTest, LivestockScreenImportsTheRegistryAndARefusedFileSaysWhereAndStoresNothing) {
  auto* livestock = ctx.showScreen<LivestockScreen>();
  ASSERT_TRUE(livestock->button(QStringLiteral("Import IRZ"))->isEnabled());
  ASSERT_TRUE(livestock->button(QStringLiteral("Eksport"))->isEnabled());
  dialogs.files << File(QStringLiteral("irz.csv"), "h\nPL1;P;ID1;bydło;;;XX;HF;2024-12-01\nPL1;P;ID2;bydło;;;XX;HF;01.11.2024\n");
  // Showing the screen sets "stan na" to today; the import reads the date shown.
  ctx.showScreen<ExchangeScreen>()->dateEdit()->setDate(QDate(2025, 1, 1));
  Click(livestock, QStringLiteral("Import IRZ"));
  ExchangeScreen* screen = exchange();
  EXPECT_EQ(screen->counter()->text(), "Pozycji zaczytano: 2");
  EXPECT_EQ(screen->recordGrid()->model()->rowCount(), 2);
  EXPECT_EQ(screen->groupGrid()->model()->index(0, 0).data().toString(), "Bydło / Cielęta do 6 miesiąca");
  ASSERT_EQ(livestock->list().rowCount(), 1);
  EXPECT_EQ(livestock->list().text("stan_poczatkowy"), "2");
  EXPECT_EQ(livestock->list().text("djp"), "");

  dialogs.messages.clear();
  dialogs.files << File(QStringLiteral("zly.csv"), "h\nPL1;P;ID3;bydło;;;XX;HF;31.02.2024\n");
  dialogs.replies << ScriptedDialogService::Reply::Yes;  // the year holds the registry's positions
  Click(livestock, QStringLiteral("Import IRZ"));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].startsWith("Wiersz 2, pole data_urodzenia: „31.02.2024”"));
  EXPECT_EQ(screen->counter()->text(), "Pozycji zaczytano: 0");
  EXPECT_EQ(RowCount(QStringLiteral("vesk_irz")), 2);
  EXPECT_EQ(RowCount(QStringLiteral("vesk_prod_zwierzeca")), 1);
}

TEST_F(ExchangeScreenTest, ExportsTheFarmRowAndSaysAnEmptyListWritesNothing) {
  auto* screen = ctx.showScreen<ExchangeScreen>();
  const QString farmFile = QDir(db.dir()).filePath(QStringLiteral("farma"));
  dialogs.files << farmFile;
  Click(screen, QStringLiteral("Gospodarstwo"));
  EXPECT_EQ(screen->counter()->text(), "Wyeksportowano pozycji: 1");
  QFile f(farmFile + ".csv");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().count("\r\n"), 2);

  const QString none = QDir(db.dir()).filePath(QStringLiteral("zwierzeta.csv"));
  dialogs.files << none;
  Click(screen, QStringLiteral("Zwierzęta"));
  EXPECT_EQ(dialogs.messages, QStringList{"Lista jest pusta: plik nie został zapisany."});
  EXPECT_FALSE(QFile::exists(none));
  Click(screen, QStringLiteral("Wyczyść"));
  EXPECT_EQ(screen->counter()->text(), "Pozycji zaczytano: 0");
  EXPECT_TRUE(screen->log()->toPlainText().isEmpty());
}

// A registry file with animals no category takes: the panel names them above the file's lines,
// the group grid shows only the positions made. Importing into that year again asks first;
// "Nie" reads no file.
TEST_F(ExchangeScreenTest, RegistryImportListsTheUnclassedAnimalsAndAsksBeforeASecondImport) {
  auto* screen = ctx.showScreen<ExchangeScreen>();
  screen->dateEdit()->setDate(QDate(2025, 1, 1));
  dialogs.files << File(QStringLiteral("irz.csv"),
                        "h\nPL1;P;ID1;bydło;;;XX;HF;2024-12-01\nPL1;P;ID2;świnie;;;XX;PL;2024-10-01\n"
                        "PL1;P;ID3;owce;;;XX;X;2024-10-01\nPL1;P;ID4;świnie;;;XY;PL;2024-10-01\n");
  Click(screen, QStringLiteral("Import IRZ - plik csv"));
  EXPECT_TRUE(dialogs.questions.isEmpty());
  const QStringList panel = screen->log()->toPlainText().split('\n');
  ASSERT_GE(panel.size(), 3);
  EXPECT_EQ(panel[0], "Nie zaliczono: 2 × świnie, 1 × owce.");
  EXPECT_EQ(panel[1], "");
  EXPECT_EQ(panel[2], "h");
  EXPECT_EQ(screen->counter()->text(), "Pozycji zaczytano: 4");
  EXPECT_EQ(screen->recordGrid()->model()->rowCount(), 4);
  ASSERT_EQ(screen->groupGrid()->model()->rowCount(), 1);
  EXPECT_EQ(screen->groupGrid()->model()->index(0, 0).data().toString(), "Bydło / Cielęta do 6 miesiąca");
  EXPECT_EQ(RowCount(QStringLiteral("vesk_prod_zwierzeca")), 1);

  dialogs.files << File(QStringLiteral("irz2.csv"), "h\nPL1;P;ID9;bydło;;;XX;HF;2024-12-01\n");
  Click(screen, QStringLiteral("Import IRZ - plik csv"));
  EXPECT_EQ(dialogs.questions, QStringList{"Lista zwierząt roku 2025 ma już pozycje z importu IRZ. Zaczytać plik mimo to? "
                                           "Zwierzęta z pliku zaczytanego drugi raz zostaną policzone dwa razy."});
  EXPECT_EQ(dialogs.files.size(), 1) << "no file box after Nie";
  EXPECT_EQ(RowCount(QStringLiteral("vesk_prod_zwierzeca")), 1);
}

// "przedplon" is the farm screen's setting: this screen shows it and cannot change it, and its
// own parcel import follows it. The laboratory's crop is chosen from the list only.
TEST_F(ExchangeScreenTest, ThePreviousCropSettingIsTheFarmScreensAndOnlyShownHere) {
  auto* screen = ctx.showScreen<ExchangeScreen>();
  QCheckBox* previous = screen->previousCropCheck();
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_EQ(previous->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(previous->isChecked());
  ctx.state.setPrzedplon(true);
  EXPECT_TRUE(previous->isChecked());
  dialogs.files << File(QStringLiteral("p.csv"), "h\n7,A,1.5,kukurydza,x,x,x,x,x,x,PL.1.33,N\n");
  Click(screen, QStringLiteral("Import ARiMR - plik csv"));
  EXPECT_EQ(Scalar("SELECT ifnull(gatunek_rosliny, '-') || '|' || gatunek_przedplon FROM vesk_plan_nawoz_azot").toString(),
            "-|Kukurydza na ziarno");
  EXPECT_FALSE(screen->cropList()->isEditable());
}
