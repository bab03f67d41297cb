#include "platform/Rounding.h"

#include <cfenv>
#include <cmath>
#include <limits>

int64_t Round(long double x) {
  // Below 2^62 in magnitude, x + 1.5 * 2^63 lies where the extended type keeps no fraction, so
  // the addition itself rounds x to an integer, halves to even (the shift is even), and taking
  // the shift away again is exact. This is the hot path of all drawing and hit testing, and
  // many times faster than nearbyint, which saves and restores the floating-point state.
  constexpr long double shift = 13835058055282163712.0L; // 1.5 * 2^63
  if (std::fabs(x) < 4611686018427387904.0L)             // 2^62
    return static_cast<int64_t>((x + shift) - shift);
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
