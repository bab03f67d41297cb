#include "model/Real48.h"
#include "platform/PlatformErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {
Real48::Bytes BytesOf(long double v) {
  return Real48(v).GetBytes();
}
} // namespace

TEST(Real48, LayoutOfKnownValues) {
  EXPECT_EQ(BytesOf(1.0L), (Real48::Bytes{129, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BytesOf(-1.0L), (Real48::Bytes{129, 0, 0, 0, 0, 0x80}));
  EXPECT_EQ(BytesOf(1.5L), (Real48::Bytes{129, 0, 0, 0, 0, 0x40}));
  EXPECT_EQ(BytesOf(0.0L), (Real48::Bytes{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BytesOf(-0.0L), (Real48::Bytes{0, 0, 0, 0, 0, 0}));
  // The exponent byte alone decides zero: whatever the other bytes hold.
  EXPECT_EQ(static_cast<long double>(Real48::FromBytes({0, 1, 2, 3, 4, 0x85})), 0.0L);
}

TEST(Real48, WholeNumbersAndBoardValuesAreExact) {
  for (long double v :
       {1500.0L * 1000.0L, 2540.0L, -5080.0L, 1e11L, 549755813887.0L, 0.5L, -0.25L, 1.0L / 1024})
    EXPECT_EQ(static_cast<long double>(Real48(v)), v) << static_cast<double>(v);
}

TEST(Real48, NarrowingRoundsToNearestWithTiesAwayFromZero) {
  const long double ulp = std::ldexp(1.0L, -39); // one unit of the fraction at 1.0
  const struct {
    long double in, out;
  } cases[] = {
      {1 + ulp / 2, 1 + ulp},         // tie: away from zero
      {-(1 + ulp / 2), -(1 + ulp)},   // tie, negative: away from zero
      {1 + 3 * ulp / 2, 1 + 2 * ulp}, // tie with an odd last bit: still away
      {1 + ulp / 4, 1.0L},            // below half: down
      {1 + 3 * ulp / 4, 1 + ulp},     // above half: up
      {2 - ulp / 2, 2.0L},            // carry out of the fraction raises the exponent
      {-(2 - ulp / 4), -2.0L},
  };
  for (auto c : cases)
    EXPECT_EQ(static_cast<long double>(Real48(c.in)), c.out) << static_cast<double>(c.in);
}

TEST(Real48, TinyValuesBecomeZeroAndHugeOnesOverflow) {
  EXPECT_EQ(static_cast<long double>(Real48(std::ldexp(1.0L, -128))), std::ldexp(1.0L, -128));
  EXPECT_EQ(static_cast<long double>(Real48(std::ldexp(1.0L, -129))), 0.0L);
  EXPECT_EQ(static_cast<long double>(Real48(-1e-60L)), 0.0L);
  // Just below 2^-128, rounding carries into the smallest normal value.
  EXPECT_EQ(static_cast<long double>(Real48(std::ldexp(1.0L, -128) * (1 - 1e-15L))),
            std::ldexp(1.0L, -128));
  EXPECT_THROW(Real48(1e39L), FloatOverflowError);
  EXPECT_THROW(Real48(-1e39L), FloatOverflowError);
  EXPECT_THROW(Real48(std::ldexp(1.0L, 127)), FloatOverflowError);
  EXPECT_NO_THROW(Real48(std::ldexp(1.0L, 126) * 1.5L));
  EXPECT_THROW(Real48 r(HUGE_VALL), FloatOverflowError);
  EXPECT_THROW(Real48 r(std::nanl("")), FloatOverflowError);
}

TEST(Real48, TwelveSignificantDigits) {
  // 0.1 is not exact: it is stored to 40 significant bits.
  const long double stored = Real48(0.1L);
  EXPECT_NE(stored, 0.1L);
  EXPECT_NEAR(static_cast<double>(stored), 0.1, 1e-13);
}

// The straightforward conversions through frexp, ldexp and round, as a reference for the bit
// manipulations of Real48.
namespace reference {
Real48::Bytes Narrow(long double value) {
  Real48::Bytes b{};
  if (!std::isfinite(value))
    throw FloatOverflowError("not finite");
  if (value == 0)
    return b;
  const bool negative = std::signbit(value);
  int exp2 = 0;
  const long double m = std::frexp(std::fabs(value), &exp2);
  uint64_t mantissa = static_cast<uint64_t>(std::round(std::ldexp(m, 40)));
  int biased = exp2 + 128;
  if (mantissa == (uint64_t{1} << 40)) {
    mantissa >>= 1;
    ++biased;
  }
  if (biased <= 0)
    return b;
  if (biased > 255)
    throw FloatOverflowError("too large");
  const uint64_t fraction = mantissa & ((uint64_t{1} << 39) - 1);
  b[0] = static_cast<uint8_t>(biased);
  for (int i = 0; i < 5; ++i)
    b[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  if (negative)
    b[5] |= 0x80;
  return b;
}

long double Widen(const Real48::Bytes& b) {
  if (b[0] == 0)
    return 0.0L;
  uint64_t fraction = 0;
  for (int i = 4; i >= 0; --i)
    fraction = (fraction << 8) | b[1 + i];
  fraction &= (uint64_t{1} << 39) - 1;
  const uint64_t mantissa = fraction | (uint64_t{1} << 39);
  const long double v = std::ldexp(static_cast<long double>(mantissa), int(b[0]) - 129 - 39);
  return (b[5] & 0x80) ? -v : v;
}

long double RoundToPrecision(long double value) {
  if (!std::isfinite(value) || value == 0)
    return value;
  int exp2 = 0;
  const long double m = std::frexp(value, &exp2);
  return std::ldexp(std::round(std::ldexp(m, 40)), exp2 - 40);
}
} // namespace reference

namespace {
// The outcome of narrowing: the bytes, or that it overflowed.
std::pair<bool, Real48::Bytes> Narrowed(long double v, Real48::Bytes (*narrow)(long double)) {
  try {
    return {true, narrow(v)};
  } catch (const FloatOverflowError&) {
    return {false, {}};
  }
}

bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0 || (std::isnan(a) && std::isnan(b));
}

// Extended values of every kind the narrowing meets: significands with the 24 bits that
// rounding drops set to ties, just below and above them and to all ones (carries), exponents
// across and beyond the 6-byte range, both signs.
class TExtendedSource {
public:
  explicit TExtendedSource(uint64_t seed) : FRandom(seed) {}

  long double Next() {
    uint64_t significand = FRandom() | (uint64_t{1} << 63);
    switch (FRandom() % 6) {
    case 0:
      significand = (significand & ~uint64_t{0xFFFFFF}) | 0x800000; // an exact tie
      break;
    case 1:
      significand = (significand & ~uint64_t{0xFFFFFF}) | (0x800000 + (FRandom() % 3) - 1);
      break;
    case 2:
      significand |= (uint64_t{1} << (24 + FRandom() % 40)) - 1; // a run of ones: carries
      break;
    default:
      break;
    }
    // Mostly the 6-byte range and its edges, sometimes anywhere an extended value can be.
    const int exponent =
        FRandom() % 8 == 0 ? int(FRandom() % 32767) : 16383 + int(FRandom() % 300) - 150;
    const bool negative = FRandom() % 2;
    return std::ldexp(static_cast<long double>(significand), exponent - 16383 - 63) *
           (negative ? -1 : 1);
  }

private:
  std::mt19937_64 FRandom;
};
} // namespace

TEST(Real48, NarrowingMatchesTheStraightforwardConversion) {
  TExtendedSource source(1);
  std::vector<long double> specials = {0.0L,
                                       -0.0L,
                                       HUGE_VALL,
                                       -HUGE_VALL,
                                       std::nanl(""),
                                       std::numeric_limits<long double>::denorm_min(),
                                       std::numeric_limits<long double>::min(),
                                       std::numeric_limits<long double>::max()};
  for (int e = -131; e <= 128; ++e)
    for (long double f : {1.0L, 1.5L, 2 - std::ldexp(1.0L, -41), 2 - std::ldexp(1.0L, -63)})
      specials.push_back(std::ldexp(f, e));
  size_t mismatches = 0;
  auto check = [&](long double v) {
    const auto fast = Narrowed(v, &Real48::Narrow);
    const auto slow = Narrowed(v, &reference::Narrow);
    if (fast != slow && ++mismatches <= 5)
      ADD_FAILURE() << "narrowing " << static_cast<double>(v) << " (" << std::hexfloat << v << ")";
    if (!SameBits(Real48::RoundToPrecision(v), reference::RoundToPrecision(v)) && ++mismatches <= 5)
      ADD_FAILURE() << "rounding " << std::hexfloat << v;
  };
  for (long double v : specials) {
    check(v);
    check(-v);
  }
  for (int i = 0; i < 1'000'000; ++i)
    check(source.Next());
  EXPECT_EQ(mismatches, 0u);
}

TEST(Real48, WideningMatchesTheStraightforwardConversion) {
  std::mt19937_64 random(2);
  size_t mismatches = 0;
  auto check = [&](const Real48::Bytes& b) {
    const long double fast = Real48::Widen(b), slow = reference::Widen(b);
    if (!SameBits(fast, slow) && ++mismatches <= 5)
      ADD_FAILURE() << "widening exponent " << int(b[0]) << " gives " << std::hexfloat << fast
                    << " instead of " << slow;
    // Every stored value narrows back to itself.
    if (b[0] != 0 && Real48::Narrow(fast) != b && ++mismatches <= 5)
      ADD_FAILURE() << "round trip of exponent " << int(b[0]);
  };
  for (int e = 0; e < 256; ++e)
    for (uint8_t fill : {0x00, 0x7F, 0xFF})
      check({uint8_t(e), fill, fill, fill, fill, fill});
  for (int i = 0; i < 1'000'000; ++i) {
    const uint64_t bits = random();
    Real48::Bytes b;
    for (int k = 0; k < 6; ++k)
      b[size_t(k)] = uint8_t(bits >> (8 * k));
    check(b);
  }
  EXPECT_EQ(mismatches, 0u);
}
