// The hundredths are counted from the board units through an exact ratio (a tenth of the units
// for millimetres, 500/127 of them for mils), so that the halves that a decimal display must
// round one way are found exactly and not lost to a factor such as 1/25.4 that binary
// fractions cannot hold.

#include "drawing/TBoardUnits.h"

#include <cmath>
#include <cstdio>

namespace {

long double Hundredths(long double boardUnits, TLengthUnit unit) {
  if (unit == TLengthUnit::Mil)
    return boardUnits * 500.0L / 127.0L;
  return boardUnits / 10.0L;
}

// The digits of a whole number held in a long double, however large.
std::string Digits(long double whole) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%.0Lf", whole);
  if (n <= 0 || n >= static_cast<int>(sizeof text))
    return "0";
  return std::string(text, static_cast<size_t>(n));
}

} // namespace

long double TBoardUnits::ToUnit(long double boardUnits, TLengthUnit unit) {
  return boardUnits / (unit == TLengthUnit::Mil ? UnitsPerMil : UnitsPerMillimetre);
}

const char* TBoardUnits::UnitName(TLengthUnit unit) {
  return unit == TLengthUnit::Mil ? "mil" : "mm";
}

std::string TBoardUnits::Format(long double boardUnits, TLengthUnit unit,
                                const TNumberFormat& format) {
  const long double hundredths = std::round(Hundredths(boardUnits, unit));
  if (!std::isfinite(hundredths))
    return "?";
  std::string digits = Digits(std::fabs(hundredths));
  if (digits.size() < 3)
    digits.insert(0, 3 - digits.size(), '0');
  const std::string sign = hundredths < 0 ? format.MinusSign : std::string();
  return sign + digits.substr(0, digits.size() - 2) + format.DecimalPoint +
         digits.substr(digits.size() - 2);
}

std::string TBoardUnits::PanelText(const TMeasure& m, TLengthUnit unit,
                                   const TNumberFormat& format) {
  const std::string name = UnitName(unit);
  const auto length = [&](long double v) { return Format(v, unit, format); };
  std::string text = "x " + length(m.MouseX) + " " + name + "  y " + length(m.MouseY) + " " + name;
  if (!m.Cross)
    return text;
  const long double dx = m.MouseX - m.CrossX;
  const long double dy = m.MouseY - m.CrossY;
  return text + " | d " + length(std::hypot(dx, dy)) + " " + name + "  dx " + length(dx) + "  dy " +
         length(dy);
}
