#pragma once

#include <cstdint>
#include <string>

// The lengths people measure boards in. One board unit is one micrometre: 1000 units make a
// millimetre and 25.4 units a mil (a thousandth of an inch), so 2540 units are 0.1 inch.
enum class TLengthUnit : uint8_t { Millimetre, Mil };

// How numbers are written where they are shown: the locale's decimal separator and minus sign,
// in UTF-8.
struct TNumberFormat {
  std::string DecimalPoint = ".";
  std::string MinusSign = "-";
};

// What a view's units panel shows: the board position of the mouse and, while the cross of a
// right press is shown, the position of the cross.
struct TMeasure {
  long double MouseX = 0;
  long double MouseY = 0;
  bool Cross = false;
  long double CrossX = 0;
  long double CrossY = 0;
};

// Board lengths written in millimetres or mils.
class TBoardUnits {
public:
  static constexpr long double UnitsPerMillimetre = 1000.0L;
  static constexpr long double UnitsPerMil = 25.4L;

  static long double ToUnit(long double boardUnits, TLengthUnit unit);
  static const char* UnitName(TLengthUnit unit);
  // With two decimals, an exact half rounded away from zero, without grouping. A value that
  // rounds to nothing is written without a sign.
  static std::string Format(long double boardUnits, TLengthUnit unit, const TNumberFormat& format);
  // "x 12.70 mm  y 5.08 mm", and while the cross is shown, the distance from the cross to the
  // mouse and its two parts: "x 12.70 mm  y 5.08 mm | d 3.59 mm  dx 2.54  dy 2.54".
  static std::string PanelText(const TMeasure& measure, TLengthUnit unit,
                               const TNumberFormat& format);
};
