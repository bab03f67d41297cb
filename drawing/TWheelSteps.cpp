#include "drawing/TWheelSteps.h"

#include <algorithm>

int32_t TWheelSteps::Take(int32_t delta, int32_t perNotch) {
  FRest += int64_t{delta} * perNotch;
  const int64_t steps = FRest / Notch;
  FRest -= steps * Notch;
  // Only absurd deltas and rates come near the limits; they are held there.
  return static_cast<int32_t>(std::clamp<int64_t>(steps, INT32_MIN, INT32_MAX));
}
