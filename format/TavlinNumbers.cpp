#include "format/TavlinNumbers.h"

#include "platform/Rounding.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Powers of ten that a long double holds exactly (5^27 still fits its 64-bit mantissa).
constexpr int ExactPowers = 28;
constexpr auto MakePowers() {
  struct {
    long double P[ExactPowers];
  } t{};
  long double p = 1.0L;
  for (int i = 0; i < ExactPowers; ++i) {
    t.P[i] = p;
    p *= 10.0L;
  }
  return t;
}
constexpr auto Powers = MakePowers();

// Up to 19 significant digits and at most 27 fraction digits: the digits make an exact
// 64-bit integer and the scale an exact power of ten, so one division rounds the value
// correctly, as the general conversion would.
bool QuickReal(std::string_view intPart, std::string_view fracPart, long double& value) {
  if (fracPart.size() >= ExactPowers)
    return false;
  uint64_t m = 0;
  int significant = 0;
  for (std::string_view part : {intPart, fracPart})
    for (char c : part) {
      if (m == 0 && c == '0')
        continue;
      if (++significant > 19)
        return false;
      m = m * 10 + uint64_t(c - '0');
    }
  // Trailing zeros of the fraction ("2540.0") change nothing; a whole number needs no division.
  size_t scale = fracPart.size();
  while (scale > 0 && fracPart[scale - 1] == '0')
    --scale;
  for (size_t i = scale; i < fracPart.size(); ++i)
    m /= 10;
  value = TavlinRealOf(m, scale);
  return true;
}

long double SlowReal(std::string_view digitsAndPoint) {
  long double value = 0;
  const auto r =
      std::from_chars(digitsAndPoint.data(), digitsAndPoint.data() + digitsAndPoint.size(), value,
                      std::chars_format::fixed);
  return r.ec == std::errc() ? value : 0.0L;
}

size_t FormatMagnitude(unsigned __int128 value, char* out) {
  if (value <= UINT64_MAX)
    return FormatDecimal(static_cast<uint64_t>(value), out);
  char tmp[MaxNumberText];
  size_t n = 0;
  while (value) {
    tmp[n++] = char('0' + int(value % 10));
    value /= 10;
  }
  for (size_t i = 0; i < n; ++i)
    out[i] = tmp[n - 1 - i];
  return n;
}
// The integer part, ".", and the five-digit fraction (or "0"), after the sign.
size_t FormatParts(bool negative, unsigned __int128 whole, int64_t fraction, char* out) {
  size_t n = 0;
  if (negative)
    out[n++] = '-';
  n += FormatMagnitude(whole, out + n);
  out[n++] = '.';
  if (fraction == 0) {
    out[n++] = '0';
    return n;
  }
  for (int i = 4; i >= 0; --i) {
    out[n + size_t(i)] = char('0' + fraction % 10);
    fraction /= 10;
  }
  return n + 5;
}

} // namespace

long double TavlinRealOf(uint64_t digits, size_t scale) {
  return scale ? static_cast<long double>(digits) / Powers.P[scale]
               : static_cast<long double>(digits);
}

uint32_t ParseTavlinInteger(std::string_view digits) {
  uint64_t v = 0;
  for (char c : digits) {
    if (!IsDigit(c))
      break;
    v = v * 10 + uint64_t(c - '0');
    if (v > UINT32_MAX)
      return UINT32_MAX;
  }
  return static_cast<uint32_t>(v);
}

long double ParseTavlinReal(std::string_view run) {
  size_t i = 0;
  const bool negative = !run.empty() && run[0] == '-';
  if (negative)
    ++i;
  const size_t intStart = i;
  while (i < run.size() && IsDigit(run[i]))
    ++i;
  const std::string_view intPart = run.substr(intStart, i - intStart);
  std::string_view fracPart;
  if (i < run.size() && run[i] == '.') {
    const size_t fracStart = ++i;
    while (i < run.size() && IsDigit(run[i]))
      ++i;
    fracPart = run.substr(fracStart, i - fracStart);
  }
  if (intPart.empty() && fracPart.empty())
    return 0.0L;
  long double value = 0;
  if (!QuickReal(intPart, fracPart, value))
    value = SlowReal(run.substr(intStart, i - intStart));
  return negative ? -value : value;
}

Real48 ToStoredReal(long double value) {
  // Below this bound nothing rounds up to 2^127, where 6-byte reals end; NaN fails the test too.
  constexpr long double limit = 170141183460469231731687303715884105728.0L - // 2^127
                                77371252455336267181195264.0L;               // - 2^86
  if (!(std::fabs(value) < limit))
    return Real48();
  return Real48(value);
}

Real48 WholeReal48(uint64_t magnitude, bool negative) {
  Real48::Bytes b{};
  if (magnitude == 0)
    return Real48::FromBytes(b); // 0 has no sign
  const int bits = 64 - __builtin_clzll(magnitude);
  const uint64_t packed = uint64_t(bits + 128) |
                          (((magnitude << (40 - bits)) & ((uint64_t(1) << 39) - 1)) << 8) |
                          (uint64_t(negative) << 47);
  std::memcpy(b.data(), &packed, b.size());
  return Real48::FromBytes(b);
}

size_t FormatDecimal(uint64_t value, char* out) {
  char tmp[20];
  size_t n = 0;
  do {
    tmp[n++] = char('0' + value % 10);
    value /= 10;
  } while (value);
  for (size_t i = 0; i < n; ++i)
    out[i] = tmp[n - 1 - i];
  return n;
}

size_t FormatTavlinReal(long double value, char* out) {
  if (!std::isfinite(value))
    value = 0;
  // Beyond 2^127 no 6-byte real exists; clamping keeps the integer part in 128 bits.
  constexpr long double limit = 170141183460469231731687303715884105728.0L; // 2^127
  value = std::fmax(-limit, std::fmin(limit, value));
  const long double whole = std::trunc(value);
  int64_t fraction = Round(std::fabs(value - whole) * 100000.0L);
  unsigned __int128 magnitude = static_cast<unsigned __int128>(std::fabs(whole));
  if (fraction == 100000) {
    fraction = 0;
    ++magnitude; // away from zero: W + 1 for a positive value, W - 1 for a negative one
  }
  return FormatParts(value < 0, magnitude, fraction, out);
}

size_t FormatTavlinReal(const Real48& value, char* out) {
  const Real48::Bytes& b = value.GetBytes();
  if (b[0] == 0)
    return FormatParts(false, 0, 0, out);
  uint64_t mantissa = 0;
  for (int i = 5; i >= 1; --i)
    mantissa = (mantissa << 8) | b[size_t(i)];
  mantissa = (mantissa & ((uint64_t(1) << 39) - 1)) | (uint64_t(1) << 39);
  const int shift = int(b[0]) - 129 - 39; // value = mantissa * 2^shift
  // Beyond these the integer part or the scaled fraction would not fit 64 bits.
  if (shift > 23 || shift < -46)
    return FormatTavlinReal(static_cast<long double>(value), out);
  const bool negative = (b[5] & 0x80) != 0;
  if (shift >= 0)
    return FormatParts(negative, mantissa << shift, 0, out);
  const unsigned s = unsigned(-shift);
  uint64_t whole = mantissa >> s;
  const uint64_t scaled = (mantissa & ((uint64_t(1) << s) - 1)) * 100000;
  uint64_t fraction = scaled >> s;
  const uint64_t rest = scaled & ((uint64_t(1) << s) - 1);
  const uint64_t half = uint64_t(1) << (s - 1);
  if (rest > half || (rest == half && (fraction & 1)))
    ++fraction; // nearest, ties to even
  if (fraction == 100000) {
    fraction = 0;
    ++whole;
  }
  return FormatParts(negative, whole, int64_t(fraction), out);
}
