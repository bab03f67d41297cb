#include "fabrication/TFabricationScale.h"

#include <cmath>
#include <cstdlib>

namespace {

// The magnitude rounded to a whole number after a shift of `shift` bits to the right, the half
// going to the even neighbour.
unsigned __int128 ShiftRounded(unsigned __int128 value, int shift) {
  if (shift <= 0)
    return value << -shift;
  if (shift >= 127)
    return 0; // the values here stay far below 2^126, so less than a half
  const unsigned __int128 whole = value >> shift;
  const unsigned __int128 rest = value - (whole << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  if (rest > half || (rest == half && (whole & 1) != 0))
    return whole + 1;
  return whole;
}

} // namespace

// A board value is a double (a 6-byte real widens to one exactly), so it is a 53-bit integer
// times a power of two; its product with the nanometres per unit is exact in 128 bits, and
// the one shift that follows rounds.
std::optional<int64_t> TFabricationScale::ToNm(long double units) const {
  const double value = static_cast<double>(units);
  if (!std::isfinite(value) || std::fabs(value) * static_cast<double>(FNmPerUnit) > 2.0 * MaxNm)
    return std::nullopt;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  const unsigned __int128 product =
      static_cast<unsigned __int128>(mantissa) * static_cast<uint64_t>(FNmPerUnit);
  const unsigned __int128 magnitude = ShiftRounded(product, 53 - exponent);
  if (magnitude > static_cast<unsigned __int128>(MaxNm))
    return std::nullopt;
  const auto nm = static_cast<int64_t>(magnitude);
  return value < 0 ? -nm : nm;
}

std::optional<int64_t> TFabricationScale::ParseDecimal(std::string_view text, int decimals,
                                                       int64_t max) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if ((whole.empty() && fraction.empty()) || fraction.size() > static_cast<size_t>(decimals))
    return std::nullopt;
  int64_t value = 0;
  const auto digit = [&](char c) -> bool {
    if (c < '0' || c > '9' || value > (max - (c - '0')) / 10)
      return false;
    value = value * 10 + (c - '0');
    return true;
  };
  for (char c : whole)
    if (!digit(c))
      return std::nullopt;
  for (int i = 0; i < decimals; ++i)
    if (!digit(static_cast<size_t>(i) < fraction.size() ? fraction[i] : '0'))
      return std::nullopt;
  if (value <= 0 || value > max)
    return std::nullopt;
  return value;
}

std::string TFabricationScale::Millimetres(int64_t nm) {
  const uint64_t magnitude = nm < 0 ? 0 - static_cast<uint64_t>(nm) : static_cast<uint64_t>(nm);
  std::string fraction = std::to_string(magnitude % 1'000'000);
  fraction.insert(0, 6 - fraction.size(), '0');
  return (nm < 0 ? "-" : "") + std::to_string(magnitude / 1'000'000) + "." + fraction;
}

std::string TFabricationScale::ShortMillimetres(int64_t nm) {
  std::string text = Millimetres(nm);
  while (text.back() == '0')
    text.pop_back();
  if (text.back() == '.')
    text.pop_back();
  return text;
}
