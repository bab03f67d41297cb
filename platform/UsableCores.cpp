/*
 * Counts the cores in the affinity mask.
 */
#include "platform/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

unsigned UsableCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return unsigned(CPU_COUNT(&allowed));
  // hardware_concurrency may give 0 when it cannot tell; max keeps the result at least 1.
  return std::max(1u, std::thread::hardware_concurrency());
}
