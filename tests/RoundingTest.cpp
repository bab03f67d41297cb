#include "platform/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

TEST(Round, HalvesGoToTheEvenNeighbour) {
  const struct {
    long double in;
    int64_t out;
  } cases[] = {{2.5L, 2}, {3.5L, 4},  {-1.5L, -2},      {-2.5L, -2},     {0.5L, 0}, {1.4L, 1},
               {1.6L, 2}, {-0.4L, 0}, {9999.5L, 10000}, {9998.5L, 9998}, {0.0L, 0}};
  for (auto c : cases)
    EXPECT_EQ(Round(c.in), c.out) << static_cast<double>(c.in);
}

TEST(Round, SaturatesOutOfRangeAndNaN) {
  EXPECT_EQ(Round(1e30L), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Round(-1e30L), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Round(std::numeric_limits<long double>::quiet_NaN()), 0);
}

TEST(Div, TruncatesTowardZeroAndNeverTraps) {
  EXPECT_EQ(Div(7000, 3), 2333);
  EXPECT_EQ(Div(-7000, 3), -2333);
  EXPECT_EQ(Div(7, -2), -3);
  EXPECT_EQ(Div(5, 0), 0);
  EXPECT_EQ(Div(std::numeric_limits<int32_t>::min(), -1), std::numeric_limits<int32_t>::min());
}

// The quick way taken for ordinary magnitudes gives what nearbyint gives, halves included,
// up to and across the magnitude where it hands over to the general way.
TEST(Round, AgreesWithNearbyIntEverywhere) {
  std::mt19937_64 random(5);
  size_t mismatches = 0;
  for (int i = 0; i < 200000; ++i) {
    const int exponent = int(random() % 70) - 4;
    long double x =
        std::ldexp(static_cast<long double>(random() | (uint64_t{1} << 63)), exponent - 63);
    if (i % 4 == 0)
      x = std::floor(x) + 0.5L; // a half, where the rounding must go to the even neighbour
    if (random() % 2)
      x = -x;
    const long double limit = 9223372036854775808.0L;
    const int64_t expected = x >= limit   ? std::numeric_limits<int64_t>::max()
                             : x < -limit ? std::numeric_limits<int64_t>::min()
                                          : static_cast<int64_t>(std::nearbyint(x));
    if (Round(x) != expected && ++mismatches <= 5)
      ADD_FAILURE() << std::hexfloat << x;
  }
  EXPECT_EQ(mismatches, 0u);
}
