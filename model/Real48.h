#pragma once

#include <array>
#include <cstdint>
#include <cstring>

// The 6-byte real in which every coordinate and size of a board is stored.
//
// Byte 0 is the biased exponent e (bias 129; 0 means the value 0), bytes 1..5 hold a 39-bit
// fraction f, byte 1 least significant, and the top bit of byte 5 is the sign s:
//   value = (-1)^s * (1 + f / 2^39) * 2^(e - 129).
// Arithmetic is never done in this format: a value widens exactly to long double (the 80-bit
// extended type), is computed on, and narrows when stored. Narrowing rounds the fraction to
// nearest with ties away from zero, stores values too small for the exponent as 0 and throws
// FloatOverflowError for values too large (or not finite).
class Real48 {
public:
  constexpr Real48() = default;
  Real48(long double value) {
    // Through a register: a returned array would be stored byte by byte and read back whole.
    const uint64_t bits = NarrowToBits(value);
    std::memcpy(FBytes.data(), &bits, sizeof FBytes);
  }

  operator long double() const { return Widen(FBytes); }

  using Bytes = std::array<uint8_t, 6>;
  static Real48 FromBytes(const Bytes& bytes) {
    Real48 r;
    r.FBytes = bytes;
    return r;
  }
  const Bytes& GetBytes() const { return FBytes; }

  static Bytes Narrow(long double value);
  // The same six bytes in the low 48 bits, byte 0 lowest.
  static uint64_t NarrowToBits(long double value);
  // The value rounded to the 40 significant bits a Real48 keeps (ties away from zero), with
  // no range check: for intermediate results that are rounded as if stored but need not be.
  static long double RoundToPrecision(long double value);
  static long double Widen(const Bytes& bytes) {
    // Every 6-byte real is a double as well (40 significant bits, exponents -128 to 126), and a
    // double widens to the extended type exactly. The bytes are read in two loads and the
    // double is put together in a register, which keeps this short enough to be inlined.
    if (bytes[0] == 0)
      return 0.0L;
    uint32_t low;
    uint16_t high;
    std::memcpy(&low, bytes.data(), 4);
    std::memcpy(&high, bytes.data() + 4, 2);
    const uint64_t packed = low | (uint64_t{high} << 32); // little-endian, as Real48.cpp checks
    const uint64_t fraction = (packed >> 8) & ((uint64_t{1} << 39) - 1);
    const uint64_t exponent = uint64_t(int(bytes[0]) - 129 + 1023);
    const uint64_t bits = ((packed >> 47) << 63) | (exponent << 52) | (fraction << 13);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

private:
  Bytes FBytes{};
};

static_assert(sizeof(Real48) == 6, "Real48 must stay six bytes");
