#include "Real48.h"

#include "PlatformErrors.h"

#include <cmath>

Real48::Bytes Real48::Narrow(long double value) {
  Bytes b{};
  if (!std::isfinite(value))
    throw FloatOverflowError("value cannot be stored as a 6-byte real");
  if (value == 0)
    return b;
  const bool negative = std::signbit(value);
  int exp2 = 0;
  // |value| = m * 2^exp2 with m in [0.5, 1); m * 2^40 is exact in the 64-bit mantissa.
  long double m = std::frexp(std::fabs(value), &exp2);
  long double scaled = std::ldexp(m, 40);                        // in [2^39, 2^40)
  uint64_t mantissa = static_cast<uint64_t>(std::round(scaled)); // ties away from zero
  int biased = exp2 + 128;
  if (mantissa == (uint64_t{1} << 40)) { // the rounding carried out of the fraction
    mantissa >>= 1;
    ++biased;
  }
  if (biased <= 0)
    return b;
  if (biased > 255)
    throw FloatOverflowError("value too large for a 6-byte real");
  const uint64_t fraction = mantissa & ((uint64_t{1} << 39) - 1);
  b[0] = static_cast<uint8_t>(biased);
  for (int i = 0; i < 5; ++i)
    b[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  if (negative)
    b[5] |= 0x80;
  return b;
}

long double Real48::Widen(const Bytes& b) {
  if (b[0] == 0)
    return 0.0L;
  uint64_t fraction = 0;
  for (int i = 4; i >= 0; --i)
    fraction = (fraction << 8) | b[1 + i];
  fraction &= (uint64_t{1} << 39) - 1;
  const uint64_t mantissa = fraction | (uint64_t{1} << 39);
  long double v = std::ldexp(static_cast<long double>(mantissa), int(b[0]) - 129 - 39);
  return (b[5] & 0x80) ? -v : v;
}

long double Real48::RoundToPrecision(long double value) {
  if (!std::isfinite(value) || value == 0)
    return value;
  int exp2 = 0;
  const long double m = std::frexp(value, &exp2);
  return std::ldexp(std::round(std::ldexp(m, 40)), exp2 - 40);
}
