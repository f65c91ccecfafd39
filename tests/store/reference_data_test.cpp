#include <gtest/gtest.h>

#include "common/test_db.h"
#include "store/database.h"
#include "store/reference_data.h"

using namespace ravelta;
using ravelta::test::RowCount;
using ravelta::test::TempDatabase;

TEST(ReferenceData, EveryTextIsEmbedded) {
  for (int n = 1; n <= 16; ++n) EXPECT_GT(ReferenceText(n).size(), 100) << n;
}
