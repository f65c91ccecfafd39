// Bindings of the screen toolkit that no single screen shows whole.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "common/screen_test.h"
#include "common/test_db.h"
#include "store/database.h"
#include "ui/bindings.h"
#include "ui/dialog_service.h"

using namespace ravelta;
using ravelta::test::TempDatabase;
using ravelta::test::Type;

namespace {

// Holds the Qt warnings that Collect receives. It is global because a Qt message handler is a
// plain function with no context, so each test must clear it before installing the handler.
QStringList g_warnings;

// Keeps only warnings, so debug and info output cannot change the count that the test asserts.
void Collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg) g_warnings << message;
}

// A misspelled column ("rolnk") must warn when it is bound and never again on refresh. The two
// refreshes check that the warning is not repeated per row load, while the correctly bound edit
// still reads "Kowalski".
TEST(Bindings, AColumnTheDatasetLacksIsReportedOnceInsteadOfReadingEmpty) {
  TempDatabase db;
  Exec(QStringLiteral("insert into vesk_gospodarstwa (rolnik) values ('Kowalski')"));
  Dataset farms;
  farms.setSql(QStringLiteral("SELECT * FROM vesk_gospodarstwa"));
  farms.open();
  QLineEdit typo, name;
  typo.setObjectName(QStringLiteral("rolnikTypo"));
  g_warnings.clear();
  // The previous handler is saved and put back before the assertions, so later tests log as usual.
  const QtMessageHandler previous = qInstallMessageHandler(Collect);
  BindEdit(&typo, &farms, QStringLiteral("rolnk"), nullptr);
  BindEdit(&name, &farms, QStringLiteral("rolnik"), nullptr);
  farms.refresh();
  farms.refresh();
  qInstallMessageHandler(previous);
  // ASSERT rather than EXPECT, so first() below is never called on an empty list; the joined text
  // shows what was collected when the count is wrong.
  ASSERT_EQ(g_warnings.size(), 1) << g_warnings.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(g_warnings.first().contains(QStringLiteral("rolnk")));
  EXPECT_EQ(name.text(), QStringLiteral("Kowalski"));
}

// Two farms in a shown, active window, so that typing reaches the fields as a user's would.
class BoundFarms : public ::testing::Test {
 protected:
  // db is declared before farms and window, so it is built before this body inserts rows. ORDER BY
  // Id makes row 0 Kowalski (12.5, 5.5, 'True', 'Tak') and row 1 Nowak, which every test relies
  // on.
  BoundFarms() {
    Exec(QStringLiteral("insert into vesk_gospodarstwa (rolnik, rok, powierz_gosp, obornik_zakup_azot, plan_azot, "
                        "uprawa_intensywna) values ('Kowalski', 2025, 12.5, 5.5, 'True', 'Tak'), "
                        "('Nowak', 2024, 3, 1, 'False', 'Nie')"));
    farms.setSql(QStringLiteral("SELECT * FROM vesk_gospodarstwa ORDER BY Id"));
    farms.open();
  }
  // Adds a widget to the window and shows the window active.
  template <class W>
  W* Add(W* widget) {
    layout->addWidget(widget);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    return widget;
  }
  // Reads the database, not the dataset, so it shows only what posting actually stored. The column
  // name is spliced in with %1 because a placeholder cannot stand for an identifier, while the
  // farmer is bound.
  QVariant Stored(const char* column, const char* farmer) {
    return Scalar(QStringLiteral("SELECT %1 FROM vesk_gospodarstwa WHERE rolnik=?").arg(QLatin1String(column)),
                  {QString::fromUtf8(farmer)});
  }

  TempDatabase db{TempDatabase::Fill::Schema};
  ScriptedDialogService dialogs;
  Dataset farms;
  QWidget window;
  // Parented to window, so the layout and every widget added through it are destroyed with window.
  // That happens before farms, which is declared earlier.
  QVBoxLayout* layout = new QVBoxLayout(&window);
};

TEST_F(BoundFarms, AnEditShowsTheCurrentRowAndWritesWhatIsTypedOnLeavingOrPosting) {
  QLineEdit* area = Add(NumberEntry(QStringLiteral("Powierzchnia")));
  BindEdit(area, &farms, QStringLiteral("powierz_gosp"), &dialogs);
  // Numbers are shown with a decimal comma: 12.5 appears as "12,5", and 4.75 as "4,75".
  EXPECT_EQ(area->text(), QStringLiteral("12,5"));
  farms.setCurrentRow(1);
  EXPECT_EQ(area->text(), QStringLiteral("3"));
  farms.setValue(QStringLiteral("powierz_gosp"), 4.75);  // a value computed into the row
  EXPECT_EQ(area->text(), QStringLiteral("4,75"));
  // cancel drops the unposted 4.75, and the field follows back to the row's 3.
  farms.cancel();
  EXPECT_EQ(area->text(), QStringLiteral("3"));

  // Typing starts editing; Enter writes into the row, posting stores it.
  Type(area, QStringLiteral("7,25"));
  EXPECT_TRUE(farms.isEditing());
  // Typing started editing by itself, and Enter put 7.25 into the row before any post.
  EXPECT_EQ(farms.number(QStringLiteral("powierz_gosp")), 7.25);
  farms.post();
  EXPECT_EQ(Stored("powierz_gosp", "Nowak").toDouble(), 7.25);

  // Typed and never left: posting takes the text first.
  area->setFocus();
  area->selectAll();
  // Keys without Enter or a focus change leave the row at 7.25. post must then read the pending
  // "8" itself, so Nowak gets 8 while Kowalski keeps 12.5.
  QTest::keyClicks(area, QStringLiteral("8"));
  EXPECT_EQ(farms.number(QStringLiteral("powierz_gosp")), 7.25);
  farms.post();
  EXPECT_EQ(Stored("powierz_gosp", "Nowak").toDouble(), 8.0);
  EXPECT_EQ(Stored("powierz_gosp", "Kowalski").toDouble(), 12.5);
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
}

// Each case refuses the typed text with one message naming the field: by its caption "Azot", or by
// the object name "rok" when there is no caption. The cases are a non-number, a negative, a value
// beyond double range (1e400), and a fraction into a whole-number year.
TEST_F(BoundFarms, ANumberTheColumnCannotHoldIsNamedByTheFieldAndTheRowKeepsItsValue) {
  QLineEdit* nitrogen = Add(NumberEntry(QStringLiteral("Azot")));
  BindEdit(nitrogen, &farms, QStringLiteral("obornik_zakup_azot"), &dialogs);
  auto* year = Add(new QLineEdit);  // no caption: named by its object name
  year->setObjectName(QStringLiteral("rok"));
  BindEdit(year, &farms, QStringLiteral("rok"), &dialogs);
  const struct {
    QLineEdit* field;
    const char* typed;
    const char* message;
  } cases[] = {
      {nitrogen, "abc", "\u201Eabc\u201D nie jest poprawną wartością (pole Azot)."},
      {nitrogen, "-5", "\u201E-5\u201D nie jest poprawną wartością (pole Azot)."},
      {nitrogen, "1e400", "\u201E1e400\u201D nie jest poprawną wartością (pole Azot)."},
      {year, "2025,5", "\u201E2025,5\u201D nie jest poprawną wartością (pole rok)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs.messages.clear();
    Type(c.field, QString::fromUtf8(c.typed));
    EXPECT_EQ(dialogs.messages, QStringList{QString::fromUtf8(c.message)});
    // Both fields and both row values are checked after every case, so a refused value in one
    // field disturbs neither the other field nor the row.
    EXPECT_EQ(nitrogen->text(), QStringLiteral("5,5"));
    EXPECT_EQ(year->text(), QStringLiteral("2025"));
    EXPECT_EQ(farms.number(QStringLiteral("obornik_zakup_azot")), 5.5);
    EXPECT_EQ(farms.text(QStringLiteral("rok")), QStringLiteral("2025"));
  }
  // After cancel the stored 5.5 shows that no refused value reached the database.
  farms.cancel();
  EXPECT_EQ(Stored("obornik_zakup_azot", "Kowalski").toDouble(), 5.5);
}

TEST_F(BoundFarms, WithoutAutoEditAFieldIsReadOnlyUntilTheRowIsEdited) {
  farms.setAutoEdit(false);
  QLineEdit* area = Add(NumberEntry(QStringLiteral("Powierzchnia")));
  BindEdit(area, &farms, QStringLiteral("powierz_gosp"), &dialogs);
  // Shared so that the copy captured by the lambda sees the change made before the second edit().
  auto isNew = std::make_shared<bool>(false);
  auto* name = Add(new QLineEdit);
  BindEdit(name, &farms, QStringLiteral("rolnik"), &dialogs, [isNew] { return *isNew; });
  auto* shown = Add(new QLineEdit);
  // A read-only binding stays read-only even while the row is edited, yet still shows each change
  // to the row.
  BindReadOnly(shown, &farms, QStringLiteral("powierz_gosp"));

  EXPECT_TRUE(area->isReadOnly());
  Type(area, QStringLiteral("99"));
  EXPECT_EQ(area->text(), QStringLiteral("12,5"));
  EXPECT_FALSE(farms.isEditing());

  farms.edit();
  EXPECT_FALSE(area->isReadOnly());
  EXPECT_TRUE(name->isReadOnly()) << "the further condition holds it";
  EXPECT_TRUE(shown->isReadOnly());
  Type(area, QStringLiteral("20"));
  EXPECT_EQ(shown->text(), QStringLiteral("20"));  // the shown copy follows the row
  Type(name, QStringLiteral("Zielinski"));
  // While the further condition is false, typing into name is ignored and the row keeps
  // "Kowalski".
  EXPECT_EQ(farms.text(QStringLiteral("rolnik")), QStringLiteral("Kowalski"));
  farms.cancel();
  EXPECT_TRUE(area->isReadOnly());
  EXPECT_EQ(area->text(), QStringLiteral("12,5"));
  EXPECT_EQ(shown->text(), QStringLiteral("12,5"));

  *isNew = true;
  farms.edit();
  EXPECT_FALSE(name->isReadOnly());
  Type(name, QStringLiteral("Zielinski"));
  // Only the rename is posted; the 20 typed before cancel was dropped, so the row is stored under
  // the new name with 12.5.
  farms.post();
  EXPECT_EQ(Stored("powierz_gosp", "Zielinski").toDouble(), 12.5);
}

TEST_F(BoundFarms, DropDownsAndCheckBoxesShowTheRowAndWriteAChoice) {
  auto* intensive = Add(new QComboBox);
  intensive->addItems({QStringLiteral("Tak"), QStringLiteral("Nie")});
  BindCombo(intensive, &farms, QStringLiteral("uprawa_intensywna"), &dialogs);
  auto* area = Add(new QComboBox);
  area->setEditable(true);
  area->addItems({QStringLiteral("12,5"), QStringLiteral("dużo")});
  // This combo has neither a caption nor an object name, so its refusal message names the column,
  // powierz_gosp.
  BindCombo(area, &farms, QStringLiteral("powierz_gosp"), &dialogs);
  auto* plan = Add(new QCheckBox);
  // plan_azot holds the text 'True' or 'False'; the box is checked for 'True', and a click writes
  // "True".
  BindCheck(plan, &farms, QStringLiteral("plan_azot"));

  EXPECT_EQ(intensive->currentText(), QStringLiteral("Tak"));
  EXPECT_TRUE(plan->isChecked());
  farms.setCurrentRow(1);
  EXPECT_EQ(intensive->currentText(), QStringLiteral("Nie"));
  EXPECT_EQ(area->currentText(), QStringLiteral("3"));  // an editable list shows a value it lacks
  EXPECT_FALSE(plan->isChecked());

  test::Choose(intensive, QStringLiteral("Tak"));
  plan->click();
  EXPECT_EQ(farms.text(QStringLiteral("uprawa_intensywna")), QStringLiteral("Tak"));
  EXPECT_EQ(farms.text(QStringLiteral("plan_azot")), QStringLiteral("True"));
  test::Choose(area, QStringLiteral("dużo"));  // refused: the number stays
  EXPECT_EQ(dialogs.messages,
            QStringList{QStringLiteral("\u201Edużo\u201D nie jest poprawną wartością (pole powierz_gosp).")});
  EXPECT_EQ(farms.number(QStringLiteral("powierz_gosp")), 3.0);
  farms.post();
  EXPECT_EQ(Stored("uprawa_intensywna", "Nowak").toString(), QStringLiteral("Tak"));
  EXPECT_EQ(Stored("plan_azot", "Nowak").toString(), QStringLiteral("True"));
  EXPECT_EQ(Stored("powierz_gosp", "Nowak").toDouble(), 3.0);

  // Browsing without auto edit: a click on the box is undone, the row is not touched.
  farms.setAutoEdit(false);
  // With auto edit off and no edit started, the click is reverted: the box stays checked and no
  // editing begins.
  plan->click();
  EXPECT_TRUE(plan->isChecked());
  EXPECT_FALSE(farms.isEditing());
  EXPECT_EQ(farms.text(QStringLiteral("plan_azot")), QStringLiteral("True"));
}

TEST_F(BoundFarms, ALockedDropDownTakesNoKeysWhileBrowsing) {
  farms.setAutoEdit(false);
  auto* intensive = Add(new QComboBox);
  intensive->addItems({QStringLiteral("Tak"), QStringLiteral("Nie")});
  BindCombo(intensive, &farms, QStringLiteral("uprawa_intensywna"), &dialogs);
  // While browsing, the locked combo ignores Down and keeps "Tak"; after edit() the same key moves
  // to "Nie" and writes it into the row.
  LockWhenBrowsing(intensive, &farms);
  intensive->setFocus();
  QTest::keyClick(intensive, Qt::Key_Down);
  EXPECT_EQ(intensive->currentText(), QStringLiteral("Tak"));

  farms.edit();
  intensive->setFocus();
  QTest::keyClick(intensive, Qt::Key_Down);
  EXPECT_EQ(intensive->currentText(), QStringLiteral("Nie"));
  EXPECT_EQ(farms.text(QStringLiteral("uprawa_intensywna")), QStringLiteral("Nie"));
}

TEST_F(BoundFarms, AGridAndTheCurrentRowFollowEachOther) {
  // Each column entry is field, header and width.
  DatasetModel model(&farms, {{QStringLiteral("rolnik"), QStringLiteral("Rolnik"), 120}});
  auto* grid = Add(new QTableView);
  BindGrid(grid, &model);
  auto* notes = Add(new QPlainTextEdit);
  BindText(notes, &farms, QStringLiteral("nr_armir"));
  // Selection and current row follow each other both ways: moving the dataset selects grid row 1,
  // and setting the grid index moves the dataset back to row 0.
  EXPECT_EQ(grid->selectionModel()->selectedRows(), QModelIndexList{model.index(0, 0)});
  farms.setCurrentRow(1);
  EXPECT_EQ(grid->selectionModel()->selectedRows(), QModelIndexList{model.index(1, 0)});
  grid->setCurrentIndex(model.index(0, 0));
  EXPECT_EQ(farms.currentRow(), 0);
  EXPECT_EQ(farms.text(QStringLiteral("rolnik")), QStringLiteral("Kowalski"));

  // A text box writes when the row is posted.
  farms.edit();
  // The plain-text binding writes only when the row is posted, so setPlainText followed by post is
  // enough to store the number.
  notes->setPlainText(QStringLiteral("050123456"));
  farms.post();
  EXPECT_EQ(Stored("nr_armir", "Kowalski").toString(), QStringLiteral("050123456"));
}

TEST_F(BoundFarms, AGridShowsWholeTextsWidenedOrAsTheirTooltip) {
  const QString longName = QStringLiteral("Gospodarstwo Rolne Kowalski i Synowie, spółka cywilna, Lipowiec Kościelny");
  Exec(QStringLiteral("update vesk_gospodarstwa set rolnik = ? where rolnik = 'Nowak'"), {longName});
  farms.refresh();
  DatasetModel model(&farms, {{QStringLiteral("rolnik"), QStringLiteral("Rolnik"), 60},
                              {QStringLiteral("rok"), QStringLiteral("Rok"), 50},
                              {QStringLiteral("nr_armir"), QStringLiteral("Nr ARiMR"), 80}});
  auto* grid = Add(new QTableView);
  BindGrid(grid, &model);
  // Wider for the long name, but not without limit; the tooltip has the whole text.
  EXPECT_GT(grid->columnWidth(0), 120);
  EXPECT_LE(grid->columnWidth(0), 260);
  // Row 1 is the renamed Nowak row; its tooltip carries the whole name even where the cell cuts it
  // off.
  EXPECT_EQ(model.data(model.index(1, 0), Qt::ToolTipRole).toString(), longName);
  EXPECT_EQ(model.data(model.index(1, 1), Qt::ToolTipRole).toString(), QStringLiteral("2024"));
  // A column wide enough keeps its width, and an empty cell has no tooltip.
  EXPECT_EQ(grid->columnWidth(1), 50);
  Exec(QStringLiteral("update vesk_gospodarstwa set rok = NULL"));
  // The model sees the NULL only after refresh, and an empty cell then gives an invalid tooltip
  // rather than an empty string.
  farms.refresh();
  EXPECT_FALSE(model.data(model.index(0, 1), Qt::ToolTipRole).isValid());
}

}  // namespace
