/*
 * Checks ClassifySoilContent against a table of cases. Each case appends a new row to
 * vesk_plan_nawoz_azot through a Dataset, on top of a medium soil category with Egner on and
 * Mehlich off, and leaves that row in edit. It then classifies the row and reopens it from the
 * database by its new Id. The class columns must match the expected values both in the list and in
 * the stored row. The cases cover category keys, bounds shared by two rows, inclusive pH bounds, a
 * value with no matching row, sulphur steps, Mehlich taking precedence, and neither method being
 * set.
 */
#include "farm/soil_classes.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/test_db.h"
#include "store/dataset.h"

namespace ravelta {
namespace {

using Cols = std::vector<std::pair<const char*, const char*>>;

// Turns the table's UTF-8 literals, which hold Polish letters, into QString; the ASCII column
// names go through fromLatin1 instead.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A case lists only what differs from the defaults at 191; its columns are set after those
// defaults, so a case such as "egner" False or an empty category overrides them.
struct Case {
  const char* name;
  Cols field;   // on top of a medium soil tested by Egner
  Cols expect;  // class columns as the list and the database hold them afterwards
};

// The function-local static is built on the first call and then reused by every loop pass.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"organic 10-20 %: key 5, phosphorus key 5",
       {{"kat_agro_gleby", "6 - organiczna 10-20 % MO"}, {"azot_gleba", "60"}, {"magnez", "30"}, {"potas", "25"}, {"fosfor", "50"}},
       {{"azot_zasob_gleba", ""}, {"magnez_zasob", "niska"}, {"potas_zasob", "bardzo niska"}, {"fosfor_zasob", "niska"}}},
      {"organic < 3 %: key 4, phosphorus key 0",
       {{"kat_agro_gleby", "8 - organiczna < 3 % MO"}, {"azot_gleba", "60"}, {"magnez", "30"}, {"potas", "25"}, {"fosfor", "50"}},
       {{"azot_zasob_gleba", "niska"}, {"magnez_zasob", "bardzo wysoka"}, {"potas_zasob", "średnia"}, {"fosfor_zasob", "bardzo wysoka"}}},
      {"grassland 10 reads as 2",
       {{"kat_agro_gleby", "10 - TUZ lekka"}, {"azot_gleba", "60"}, {"potas", "10"}},
       {{"azot_zasob_gleba", "niska"}, {"potas_zasob", "niska"}}},
      {"empty category",
       {{"kat_agro_gleby", ""}, {"azot_gleba", "60"}, {"magnez", "30"}, {"potas", "25"}, {"fosfor", "12"}},
       {{"azot_zasob_gleba", ""}, {"magnez_zasob", ""}, {"potas_zasob", ""}, {"fosfor_zasob", "średnia"}}},
      {"a bound shared by two rows takes the first", {{"fosfor", "20,04"}}, {{"fosfor_zasob", "wysoka"}}},
      {"pH bounds are inclusive", {{"odczyn", "4,55"}}, {{"odczyn_zasob", "kwaśny"}}},
      {"pH just below", {{"odczyn", "4,54"}}, {{"odczyn_zasob", "bardzo kwaśny"}}},
      {"no matching row empties the class", {{"odczyn", "20"}, {"odczyn_zasob", "obojętny"}}, {{"odczyn_zasob", ""}}},
      {"sulphur 0,5", {{"siarka", "0,5"}}, {{"siarka_zasob", "bardzo niska"}}},
      {"sulphur 1,0", {{"siarka", "1"}}, {{"siarka_zasob", "niska"}}},
      {"sulphur 1,5", {{"siarka", "1,5"}}, {{"siarka_zasob", "średnia"}}},
      {"sulphur 2,0", {{"siarka", "2"}}, {{"siarka_zasob", "wysoka"}}},
      {"sulphur 2,01", {{"siarka", "2,01"}}, {{"siarka_zasob", "bardzo wysoka"}}},
      {"Mehlich wins when both are set",
       {{"mehlich", "True"}, {"potas", "150"}, {"magnez", "80"}, {"fosfor", "100"}},
       {{"potas_zasob", "średnia"}, {"magnez_zasob", "średnia"}, {"fosfor_zasob", "niska"}}},
      {"neither method: only pH and nitrogen",
       {{"egner", "False"}, {"odczyn", "7"}, {"azot_gleba", "60"}, {"magnez", "30"}, {"magnez_zasob", "x"}, {"potas", "25"},
        {"potas_zasob", "x"}, {"fosfor", "12"}, {"fosfor_zasob", "x"}, {"siarka", "1"}, {"siarka_zasob", "x"}},
       {{"odczyn_zasob", "obojętny"}, {"azot_zasob_gleba", "niska"}, {"magnez_zasob", "x"}, {"potas_zasob", "x"},
        {"fosfor_zasob", "x"}, {"siarka_zasob", "x"}}},
  };
  return cases;
}

TEST(ClassifySoilContent, ClassesOfTheThresholdTable) {
  test::TempDatabase db;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Dataset list;
    // The select on Id 0 is there only to give the dataset its columns before append starts a new
    // row; exactly one stored row is expected later under the Id the post assigns.
    list.setSql(QStringLiteral("SELECT * FROM vesk_plan_nawoz_azot WHERE Id=?"), {0});
    list.open();
    list.append();
    // Defaults come first so that a repeated column from c.field, set later, wins.
    Cols all = {{"kat_agro_gleby", "3 - średnia"}, {"egner", "True"}, {"mehlich", "False"}};
    all.insert(all.end(), c.field.begin(), c.field.end());
    for (const auto& [column, value] : all) list.setText(QString::fromLatin1(column), U(value));
    // Left in edit: the classification posts the row first.
    ClassifySoilContent(list);
    // The classification posts the row and leaves the dataset neither editing nor set to
    // auto-edit.
    EXPECT_FALSE(list.isEditing());
    EXPECT_FALSE(list.autoEdit());

    Dataset stored;
    // The row is reopened through the Id the list got on posting, so a class that was only set in
    // memory would fail the stored comparison at 205.
    stored.setSql(QStringLiteral("SELECT * FROM vesk_plan_nawoz_azot WHERE Id=?"), {list.value(QStringLiteral("Id"))});
    stored.open();
    ASSERT_EQ(stored.rowCount(), 1);
    for (const auto& [column, value] : c.expect) {
      EXPECT_EQ(list.text(QString::fromLatin1(column)), U(value)) << column;
      EXPECT_EQ(stored.text(QString::fromLatin1(column)), U(value)) << column;
    }
  }
}

}  // namespace
}  // namespace ravelta
