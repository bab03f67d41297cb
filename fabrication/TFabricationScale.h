#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Board lengths as the fabrication files give them: whole nanometres, which are millimetres with
// six decimals, the resolution of the 4.6 Gerber format. A board unit is a fixed number of
// micrometres with at most three decimals, so the nanometres per unit are a whole number and
// each conversion is exact: the board value times that number, rounded once (half to even, as
// the rest of the program rounds).
class TFabricationScale {
public:
  // The largest magnitude, in nanometres, that four digits before the point and six after hold.
  static constexpr int64_t MaxNm = 9'999'999'999;
  // A board unit may be at most a metre.
  static constexpr int64_t MaxNmPerUnit = 1'000'000'000;

  explicit TFabricationScale(int64_t nmPerUnit) : FNmPerUnit(nmPerUnit) {}
  int64_t NmPerUnit() const { return FNmPerUnit; }

  // The length in nanometres; nothing when its magnitude exceeds MaxNm or it is not finite.
  std::optional<int64_t> ToNm(long double units) const;

  // A positive decimal with at most `decimals` digits after the point, as a whole number of
  // 10^-decimals (so "0.15" with 6 decimals is 150000); nothing for anything else or above max.
  static std::optional<int64_t> ParseDecimal(std::string_view text, int decimals, int64_t max);

  // Nanometres as millimetres with six decimals, e.g. "-12.500000".
  static std::string Millimetres(int64_t nm);
  // The same with the zeros at the end (and a bare point) left out, e.g. "-12.5".
  static std::string ShortMillimetres(int64_t nm);

private:
  int64_t FNmPerUnit;
};
