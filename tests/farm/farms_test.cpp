#include <gtest/gtest.h>

#include "common/test_db.h"
#include "farm/farms.h"

using namespace ravelta;

TEST(FarmObligations, AreaLivestockAndIntensiveCrops) {
  const QString maxDoses = QStringLiteral("Nie przekraczaj maksymalnych dawek azotu lub opracuj plan nawożenia azotem.");
  const QString area100 = QStringLiteral("Obowiązkowy plan nawożenia azotem. Powierzchnia >=100 ha");
  const QString djp60 = QStringLiteral("Obowiązkowy plan nawożenia azotem. Obsada zwierząt >=60");
  const QString area50 = QStringLiteral("Obowiązkowy plan nawożenia azotem. Powierzchnia >=50 ha dla uprawy intensywnej.");
  struct Case {
    double p, d;
    bool intensive, planAzot, planMaks;
    QStringList messages;
  };
  const Case cases[] = {
      {49.9, 0, true, false, true, {maxDoses}},
      {50, 0, true, true, false, {area50}},
      {50, 0, false, false, true, {maxDoses}},
      {120, 70, false, true, false, {area100, djp60}},
      {120, 70, true, true, false, {area100, djp60, area50}},
      {9, 9.9, false, false, false, {}},
      {9, 10, false, false, true, {maxDoses}},
      {0, 60, false, true, false, {djp60}},
  };
  for (const Case& c : cases) {
    const Obligations o = DecideObligations(c.p, c.d, c.intensive);
    EXPECT_EQ(o.planAzot, c.planAzot) << c.p << " " << c.d;
    EXPECT_EQ(o.planAzotMaks, c.planMaks) << c.p << " " << c.d;
    EXPECT_EQ(o.messages, c.messages) << c.p << " " << c.d;
  }
}

TEST(FarmKeyboardChoice, PicksTheFirstEntryNotBelowTheTypedLetter) {
  const QStringList crops{"", "Burak cukrowy", "Jęczmień jary", "Pszenica ozima", "Żyto ozime"};
  EXPECT_EQ(KeyboardChoice(crops, QChar('p'), 1), 3);
  EXPECT_EQ(KeyboardChoice(crops, QChar('A'), 1), 1);   // the empty entry is passed over
  EXPECT_EQ(KeyboardChoice(crops, QChar('z'), 1), 4);   // "Ż" sorts after "Z"
  EXPECT_EQ(KeyboardChoice(crops, QChar(0x17C), 1), -1);  // "ż" (380) is outside the range
  const QStringList previous{"", "Ugór", "Burak cukrowy", "Owies"};
  EXPECT_EQ(KeyboardChoice(previous, QChar('U'), 2), 3);  // "Ugór" is passed over: last entry
  EXPECT_EQ(KeyboardChoice(crops, QChar('5'), 1), -1);
}
