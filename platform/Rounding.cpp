#include "Rounding.h"

#include <cfenv>
#include <cmath>
#include <limits>

int64_t Round(long double x) {
  if (std::isnan(x))
    return 0;
  // 2^63 is exactly representable; anything at or beyond it saturates.
  constexpr long double limit = 9223372036854775808.0L;
  if (x >= limit)
    return std::numeric_limits<int64_t>::max();
  if (x < -limit)
    return std::numeric_limits<int64_t>::min();
  // nearbyint follows the current rounding mode, which the program never changes
  // from round-to-nearest-even.
  return static_cast<int64_t>(std::nearbyint(x));
}

int32_t Div(int32_t a, int32_t b) {
  if (b == 0)
    return 0;
  if (b == -1)
    return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
  return a / b;
}
