// Bindings of the screen toolkit that no single screen shows whole.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "common/test_db.h"
#include "store/database.h"
#include "ui/bindings.h"

using namespace ravelta;
using ravelta::test::TempDatabase;

namespace {

QStringList g_warnings;

void Collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg) g_warnings << message;
}

TEST(Bindings, AColumnTheDatasetLacksIsReportedOnceInsteadOfReadingEmpty) {
  TempDatabase db;
  Exec(QStringLiteral("insert into vesk_gospodarstwa (rolnik) values ('Kowalski')"));
  Dataset farms;
  farms.setSql(QStringLiteral("SELECT * FROM vesk_gospodarstwa"));
  farms.open();
  QLineEdit typo, name;
  typo.setObjectName(QStringLiteral("rolnikTypo"));
  g_warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(Collect);
  BindEdit(&typo, &farms, QStringLiteral("rolnk"), nullptr);
  BindEdit(&name, &farms, QStringLiteral("rolnik"), nullptr);
  farms.refresh();
  farms.refresh();
  qInstallMessageHandler(previous);
  ASSERT_EQ(g_warnings.size(), 1) << g_warnings.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(g_warnings.first().contains(QStringLiteral("rolnk")));
  EXPECT_EQ(name.text(), QStringLiteral("Kowalski"));
}

}  // namespace
