/*
 * Checks which of three Czech noun forms a count is written with.
 */
#include "platform/CzechCount.h"

#include <gtest/gtest.h>

TEST(CzechCount, TakesTheFormThatFollowsTheNumber) {
  const struct {
    int64_t N;
    const char* Expected;
  } cases[] = {{0, "0 bodů"}, {1, "1 bod"},    {2, "2 body"},   {4, "4 body"},
               {5, "5 bodů"}, {11, "11 bodů"}, {22, "22 bodů"}, {-1, "-1 bodů"}};
  for (const auto& c : cases)
    EXPECT_EQ(CzechCount(c.N, "bod", "body", "bodů"), c.Expected) << c.N;
}
