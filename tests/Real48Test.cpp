#include "Real48.h"
#include "PlatformErrors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
Real48::Bytes BytesOf(long double v) {
  return Real48(v).GetBytes();
}
} // namespace

TEST(Real48, LayoutOfKnownValues) {
  EXPECT_EQ(BytesOf(1.0L), (Real48::Bytes{129, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BytesOf(-1.0L), (Real48::Bytes{129, 0, 0, 0, 0, 0x80}));
  EXPECT_EQ(BytesOf(1.5L), (Real48::Bytes{129, 0, 0, 0, 0, 0x40}));
  EXPECT_EQ(BytesOf(0.0L), (Real48::Bytes{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BytesOf(-0.0L), (Real48::Bytes{0, 0, 0, 0, 0, 0}));
  // The exponent byte alone decides zero: whatever the other bytes hold.
  EXPECT_EQ(static_cast<long double>(Real48::FromBytes({0, 1, 2, 3, 4, 0x85})), 0.0L);
}

TEST(Real48, WholeNumbersAndBoardValuesAreExact) {
  for (long double v :
       {1500.0L * 1000.0L, 2540.0L, -5080.0L, 1e11L, 549755813887.0L, 0.5L, -0.25L, 1.0L / 1024})
    EXPECT_EQ(static_cast<long double>(Real48(v)), v) << static_cast<double>(v);
}

TEST(Real48, NarrowingRoundsToNearestWithTiesAwayFromZero) {
  const long double ulp = std::ldexp(1.0L, -39); // one unit of the fraction at 1.0
  const struct {
    long double in, out;
  } cases[] = {
      {1 + ulp / 2, 1 + ulp},         // tie: away from zero
      {-(1 + ulp / 2), -(1 + ulp)},   // tie, negative: away from zero
      {1 + 3 * ulp / 2, 1 + 2 * ulp}, // tie with an odd last bit: still away
      {1 + ulp / 4, 1.0L},            // below half: down
      {1 + 3 * ulp / 4, 1 + ulp},     // above half: up
      {2 - ulp / 2, 2.0L},            // carry out of the fraction raises the exponent
      {-(2 - ulp / 4), -2.0L},
  };
  for (auto c : cases)
    EXPECT_EQ(static_cast<long double>(Real48(c.in)), c.out) << static_cast<double>(c.in);
}

TEST(Real48, TinyValuesBecomeZeroAndHugeOnesOverflow) {
  EXPECT_EQ(static_cast<long double>(Real48(std::ldexp(1.0L, -128))), std::ldexp(1.0L, -128));
  EXPECT_EQ(static_cast<long double>(Real48(std::ldexp(1.0L, -129))), 0.0L);
  EXPECT_EQ(static_cast<long double>(Real48(-1e-60L)), 0.0L);
  // Just below 2^-128, rounding carries into the smallest normal value.
  EXPECT_EQ(static_cast<long double>(Real48(std::ldexp(1.0L, -128) * (1 - 1e-15L))),
            std::ldexp(1.0L, -128));
  EXPECT_THROW(Real48(1e39L), FloatOverflowError);
  EXPECT_THROW(Real48(-1e39L), FloatOverflowError);
  EXPECT_THROW(Real48(std::ldexp(1.0L, 127)), FloatOverflowError);
  EXPECT_NO_THROW(Real48(std::ldexp(1.0L, 126) * 1.5L));
  EXPECT_THROW(Real48 r(HUGE_VALL), FloatOverflowError);
  EXPECT_THROW(Real48 r(std::nanl("")), FloatOverflowError);
}

TEST(Real48, TwelveSignificantDigits) {
  // 0.1 is not exact: it is stored to 40 significant bits.
  const long double stored = Real48(0.1L);
  EXPECT_NE(stored, 0.1L);
  EXPECT_NEAR(static_cast<double>(stored), 0.1, 1e-13);
}
