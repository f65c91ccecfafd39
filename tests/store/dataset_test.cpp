/*
 * Tests Dataset, the row buffer over a query, against a temporary database holding the schema.
 * Each test sets the SQL, opens it, changes rows through text and flag setters, and checks the
 * table with direct queries. Edits start on their own, and post() stores them by Id. DatasetModel
 * shows the same rows to a grid and follows them through the currentRowChanged signal. Transaction
 * scopes roll back whatever they do not commit.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/test_db.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/dataset_model.h"

using namespace ravelta;
using ravelta::test::TempDatabase;

// The name holds a quote and a caret and must come back unchanged. "12,5" with a decimal comma is
// stored as the real 12.5, and a true flag is stored as the text "True".
TEST(Dataset, AppendEditPostAndRemoveWriteThroughById) {
  TempDatabase db(TempDatabase::Fill::Schema);
  Dataset farms;
  farms.setSql(QStringLiteral("select * from vesk_gospodarstwa order by rolnik"));
  farms.open();
  EXPECT_TRUE(farms.isEmpty());

  farms.append();
  farms.setText(QStringLiteral("rolnik"), QStringLiteral("O'Brien ^"));
  farms.setText(QStringLiteral("powierz_gosp"), QStringLiteral("12,5"));
  farms.setFlag(QStringLiteral("uprawa_intensywna"), true);
  farms.post();
  // After the insert, post() fills in the row's Id from the database; later updates and removes
  // use that Id.
  EXPECT_GT(farms.value(QStringLiteral("Id")).toLongLong(), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT rolnik FROM vesk_gospodarstwa")).toString(), QStringLiteral("O'Brien ^"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT powierz_gosp FROM vesk_gospodarstwa")).toDouble(), 12.5);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT uprawa_intensywna FROM vesk_gospodarstwa")).toString(), QStringLiteral("True"));

  // The point form "7.25" is accepted as well, but reading it back gives the comma form "7,25".
  farms.setText(QStringLiteral("powierz_gosp"), QStringLiteral("7.25"));  // editing starts by itself
  EXPECT_EQ(farms.state(), Dataset::State::Edit);
  farms.post();
  EXPECT_EQ(farms.text(QStringLiteral("powierz_gosp")), QStringLiteral("7,25"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT powierz_gosp FROM vesk_gospodarstwa")).toDouble(), 7.25);

  // With nothing pending, post() throws DbError instead of silently doing nothing.
  EXPECT_THROW(farms.post(), DbError);  // nothing being edited
  farms.remove();
  EXPECT_EQ(ravelta::test::RowCount(QStringLiteral("vesk_gospodarstwa")), 0);
}

// A refused text throws before the buffer changes, so the row still reads "3". An empty text then
// stores NULL, not 0.
TEST(Dataset, MalformedNumberIsRefusedAndTheRowKeepsItsValue) {
  TempDatabase db(TempDatabase::Fill::Schema);
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik, powierz_gosp) VALUES ('A', 3)"));
  Dataset farms;
  farms.setSql(QStringLiteral("select * from vesk_gospodarstwa"));
  farms.open();
  try {
    farms.setText(QStringLiteral("powierz_gosp"), QStringLiteral("12 ha"));
    FAIL();
  } catch (const DbError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("powierz_gosp")));
  }
  EXPECT_EQ(farms.text(QStringLiteral("powierz_gosp")), QStringLiteral("3"));
  farms.setText(QStringLiteral("powierz_gosp"), QString());
  farms.post();
  EXPECT_TRUE(Scalar(QStringLiteral("SELECT powierz_gosp FROM vesk_gospodarstwa")).isNull());
}

// The model starts with two rows, shows 1.5 as "1,5", and takes its headers from the second
// element of each column entry.
TEST(Dataset, CancelledAppendLeavesNoRowAndSignalsReachTheGrid) {
  TempDatabase db(TempDatabase::Fill::Schema);
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik, powierz_gosp) VALUES ('A', 1.5), ('B', 2)"));
  Dataset farms;
  farms.setSql(QStringLiteral("select * from vesk_gospodarstwa order by Id"));
  farms.open();
  DatasetModel model(&farms, {{QStringLiteral("rolnik"), QStringLiteral("Rolnik"), 100},
                              {QStringLiteral("powierz_gosp"), QStringLiteral("Pow."), 50}});
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("1,5"));
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Rolnik"));
  QSignalSpy moved(&farms, &Dataset::currentRowChanged);
  farms.append();
  EXPECT_EQ(model.rowCount(), 3);
  farms.cancel();
  EXPECT_EQ(model.rowCount(), 2);
  // The append and the cancel raise two currentRowChanged signals in all.
  EXPECT_EQ(moved.count(), 2);
  // locate() finds rolnik "B" and moves the current row to it, index 1 in Id order.
  EXPECT_TRUE(farms.locate(QStringLiteral("rolnik"), QStringLiteral("B")));
  EXPECT_EQ(farms.currentRow(), 1);
}

// Only A remains after the outer commit; B, inserted in the inner scope that never committed, is
// gone.
TEST(Dataset, TransactionRollsBackUnlessCommitted) {
  TempDatabase db(TempDatabase::Fill::Schema);
  {
    Transaction tx;
    Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES ('A')"));
    {
      Transaction inner;
      Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES ('B')"));
    }
    tx.commit();
  }
  EXPECT_EQ(ravelta::test::RowCount(QStringLiteral("vesk_gospodarstwa")), 1);
  {
    // A scope left without commit rolls back, so C is never stored.
    Transaction tx;
    Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES ('C')"));
  }
  EXPECT_EQ(ravelta::test::RowCount(QStringLiteral("vesk_gospodarstwa")), 1);
}

// The pending edit A2 cannot be stored once the table is gone. Moving to row 1 fails, so the
// dataset stays on row 0, still editing, with A2 kept. append(), which must first leave the
// pending edit, throws as well.
TEST(Dataset, AnEditThatCannotBeStoredKeepsItsRow) {
  TempDatabase db(TempDatabase::Fill::Schema);
  Exec(QStringLiteral("INSERT INTO vesk_gospodarstwa (rolnik) VALUES ('A'), ('B')"));
  Dataset farms;
  farms.setSql(QStringLiteral("select * from vesk_gospodarstwa order by Id"));
  farms.open();
  farms.setText(QStringLiteral("rolnik"), QStringLiteral("A2"));
  Exec(QStringLiteral("DROP TABLE vesk_gospodarstwa"));  // the store now fails
  farms.setCurrentRow(1);
  EXPECT_EQ(farms.currentRow(), 0);
  EXPECT_TRUE(farms.isEditing());
  EXPECT_EQ(farms.text(QStringLiteral("rolnik")), QStringLiteral("A2"));
  EXPECT_THROW(farms.append(), DbError);
}
