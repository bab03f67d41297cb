#include "platform/UsableCores.h"

#include <gtest/gtest.h>

#include <sched.h>

// The cores a process may use are those its affinity allows, not all the machine has: under a
// container's or taskset's limit, threads beyond them only wait for each other.
TEST(UsableCores, AreThoseTheAffinityAllows) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(UsableCores(), unsigned(CPU_COUNT(&before)));
  int first = 0;
  while (!CPU_ISSET(first, &before))
    ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(UsableCores(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}
