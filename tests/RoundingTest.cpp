#include "Rounding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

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
