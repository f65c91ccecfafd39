/*
 * Tests the number helpers: reals shown with a decimal comma, text parsed with a comma or a point,
 * and rounding with ties to even.
 */
#include <gtest/gtest.h>

#include "store/numbers.h"

using namespace ravelta;

// -0.0 prints as "0". 0.1+0.2 prints "0,3", and 1/3 shows 15 significant digits.
TEST(Numbers, RealToTextUsesDecimalCommaWithoutTrailingZeros) {
  const std::pair<double, const char*> cases[] = {
      {4.5, "4,5"}, {5.0, "5"}, {0.0, "0"}, {-0.0, "0"}, {-10.25, "-10,25"}, {151.71, "151,71"},
      {0.1 + 0.2, "0,3"}, {1234567.125, "1234567,125"}, {1.0 / 3.0, "0,333333333333333"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(RealToText(v), QString::fromUtf8(text)) << v;
}

// A false second argument refuses the point. Mixed separators and "inf" are refused. TextToRealOr0
// gives 0 for bad text.
TEST(Numbers, TextToRealAcceptsCommaAndOptionallyPoint) {
  EXPECT_DOUBLE_EQ(*TextToReal("13,6"), 13.6);
  EXPECT_DOUBLE_EQ(*TextToReal(" 4.5 "), 4.5);
  EXPECT_FALSE(TextToReal("4.5", false));
  EXPECT_FALSE(TextToReal(""));
  EXPECT_FALSE(TextToReal("abc"));
  EXPECT_FALSE(TextToReal("1,2.3"));
  EXPECT_FALSE(TextToReal("inf"));
  EXPECT_DOUBLE_EQ(TextToRealOr0("x"), 0.0);
}

// Ties are taken from the decimal figure as written, even where the binary value lies just below
// it: 1.005 gives 1.00, 1.015 gives 1.02, 2.675 gives 2.68, while 1.025 and 0.125 go down to the
// even digit.
TEST(Numbers, RoundingIsHalfToEven) {
  const std::tuple<double, int, double> cases[] = {
      {0.5, 0, 0}, {1.5, 0, 2}, {2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2}, {151.71, 0, 152}, {19.92, 0, 20},
      {1.005, 2, 1.0}, {1.015, 2, 1.02}, {1.025, 2, 1.02}, {2.675, 2, 2.68}, {0.125, 2, 0.12}, {-0.004, 2, 0.0}};
  for (const auto& [x, places, expected] : cases) EXPECT_DOUBLE_EQ(RoundTo(x, places), expected) << x << " / " << places;
  EXPECT_DOUBLE_EQ(Round(2.5), 2.0);
  EXPECT_DOUBLE_EQ(R2(10.125), 10.12);
}
