// Narrowing and widening work on the bits of the values: every coordinate of a board passes
// through them when it is read, painted or hit-tested, and the library's frexp/ldexp/round on
// the extended type cost far more than the few integer steps they stand for. Inputs that
// arithmetic never produces (subnormal and malformed extended values) take the general way,
// which gives the same results.

#include "model/Real48.h"

#include "platform/PlatformErrors.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The x87 80-bit extended format: a 64-bit significand with an explicit integer bit, then a
// 15-bit exponent (bias 16383) and the sign. Elsewhere the general way is the only way.
constexpr bool ExtendedIsX87 =
    std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::is_iec559;

// The six bytes travel as the low 48 bits of a 64-bit integer, byte 0 lowest.
static_assert(std::endian::native == std::endian::little, "6-byte reals are packed little-endian");

constexpr int ExtendedBias = 16383;
constexpr uint16_t ExtendedMaxExponent = 0x7FFF;
constexpr uint64_t IntegerBit = uint64_t{1} << 63;
constexpr uint64_t FractionMask = (uint64_t{1} << 39) - 1;

struct TExtended {
  uint64_t Significand;
  uint16_t Exponent; // biased, without the sign
  bool Negative;
};

TExtended Split(long double value) {
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &value, sizeof value);
  TExtended e;
  std::memcpy(&e.Significand, raw, 8);
  uint16_t signAndExponent;
  std::memcpy(&signAndExponent, raw + 8, 2);
  e.Exponent = signAndExponent & ExtendedMaxExponent;
  e.Negative = (signAndExponent >> 15) != 0;
  return e;
}

long double Join(uint64_t significand, uint16_t exponent, bool negative) {
  unsigned char raw[sizeof(long double)] = {};
  std::memcpy(raw, &significand, 8);
  const uint16_t signAndExponent = static_cast<uint16_t>(exponent | (negative ? 0x8000 : 0));
  std::memcpy(raw + 8, &signAndExponent, 2);
  long double value;
  std::memcpy(&value, raw, sizeof value);
  return value;
}

// A normal extended value: exponent field neither 0 nor all ones, integer bit set.
bool IsNormal(const TExtended& e) {
  return e.Exponent != 0 && e.Exponent != ExtendedMaxExponent && (e.Significand & IntegerBit);
}

// The top 40 bits of the significand rounded to nearest, ties away from zero; 2^40 when the
// rounding carries out.
uint64_t Round40(uint64_t significand) {
  return (significand >> 24) + ((significand >> 23) & 1);
}

// The general ways, for everything the bit paths leave out.
Real48::Bytes NarrowGeneral(long double value) {
  Real48::Bytes b{};
  if (!std::isfinite(value))
    throw FloatOverflowError("value cannot be stored as a 6-byte real");
  if (value == 0)
    return b;
  const bool negative = std::signbit(value);
  int exp2 = 0;
  // |value| = m * 2^exp2 with m in [0.5, 1); m * 2^40 is exact in the 64-bit mantissa.
  const long double m = std::frexp(std::fabs(value), &exp2);
  uint64_t mantissa = static_cast<uint64_t>(std::round(std::ldexp(m, 40))); // ties away
  int biased = exp2 + 128;
  if (mantissa == (uint64_t{1} << 40)) { // the rounding carried out of the fraction
    mantissa >>= 1;
    ++biased;
  }
  if (biased <= 0)
    return b;
  if (biased > 255)
    throw FloatOverflowError("value too large for a 6-byte real");
  const uint64_t fraction = mantissa & FractionMask;
  b[0] = static_cast<uint8_t>(biased);
  for (int i = 0; i < 5; ++i)
    b[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  if (negative)
    b[5] |= 0x80;
  return b;
}

long double RoundToPrecisionGeneral(long double value) {
  if (!std::isfinite(value) || value == 0)
    return value;
  int exp2 = 0;
  const long double m = std::frexp(value, &exp2);
  return std::ldexp(std::round(std::ldexp(m, 40)), exp2 - 40);
}

uint64_t Pack(const Real48::Bytes& b) {
  uint64_t bits = 0;
  std::memcpy(&bits, b.data(), b.size());
  return bits;
}

} // namespace

uint64_t Real48::NarrowToBits(long double value) {
  if constexpr (!ExtendedIsX87)
    return Pack(NarrowGeneral(value));
  const TExtended e = Split(value);
  if (e.Exponent == 0 && e.Significand == 0)
    return 0; // +0 and -0 alike
  if (!IsNormal(e))
    return Pack(NarrowGeneral(value));
  // |value| = 1.f * 2^(Exponent - 16383); the 6-byte real's exponent has bias 129.
  uint64_t mantissa = Round40(e.Significand);
  int biased = int(e.Exponent) - ExtendedBias + 129;
  if (mantissa == (uint64_t{1} << 40)) {
    mantissa >>= 1;
    ++biased;
  }
  if (biased <= 0)
    return 0;
  if (biased > 255)
    throw FloatOverflowError("value too large for a 6-byte real");
  return uint64_t(biased) | ((mantissa & FractionMask) << 8) | (uint64_t(e.Negative) << 47);
}

Real48::Bytes Real48::Narrow(long double value) {
  const uint64_t bits = NarrowToBits(value);
  Bytes b;
  std::memcpy(b.data(), &bits, b.size());
  return b;
}

long double Real48::RoundToPrecision(long double value) {
  if constexpr (!ExtendedIsX87)
    return RoundToPrecisionGeneral(value);
  const TExtended e = Split(value);
  // The top exponent is left out too: a carry there would overflow to infinity.
  if (!IsNormal(e) || e.Exponent == ExtendedMaxExponent - 1)
    return RoundToPrecisionGeneral(value);
  const uint64_t mantissa = Round40(e.Significand);
  if (mantissa == (uint64_t{1} << 40))
    return Join(IntegerBit, static_cast<uint16_t>(e.Exponent + 1), e.Negative);
  return Join(mantissa << 24, e.Exponent, e.Negative);
}
