#pragma once

#include "drawing/TPohled.h"
#include "model/Real48.h"

#include <cmath>
#include <cstdint>

// The board-to-screen mapping of one view, worked out once and used for many positions.
//
// The rule: the quotient length x zoom / (base unit x 100), rounded to 6-byte-real precision
// and then to the nearest integer, halves to even; positions are measured from the board
// centre rounded to whole units; results are clamped to +-2^61. A base unit of 0 or below
// counts as 1, and a zoom of 0 as 1.
//
// Board coordinates and sizes are 6-byte reals, which are doubles exactly, and for them the
// quotient is first taken in double arithmetic: that lies within 2^-50 of the exact quotient
// (relative to its size), the extended-precision rule within 2^-39, so wherever the double
// quotient lies further than 2^-36 (relative, and as much again absolute) from a half, both
// give the same nearest integer. Near a half, beyond 2^20 pixels and for values that are not
// doubles, the rule is followed in extended precision.
//
// The map refers to the view; it must not outlive it or be used after the view changed.
class TPixelMap {
public:
  explicit TPixelMap(const TPohled& pohled);

  int64_t Len(double length) const {
    int64_t pixels;
    return NearestPixel(length * FScale, pixels) ? pixels : SlowLen(length);
  }
  int64_t X(double x) const {
    int64_t pixels;
    return FCentresFit && NearestPixel((x - FCenterX) * FScale, pixels)
               ? pixels + FPohled.ScreenCenterX
               : SlowX(x);
  }
  int64_t Y(double y) const {
    int64_t pixels;
    return FCentresFit && NearestPixel((y - FCenterY) * FScale, pixels)
               ? pixels + FPohled.ScreenCenterY
               : SlowY(y);
  }

  // A coordinate or size of a board as the double it is (the conversion compiles to nothing).
  static double Exact(const Real48& value) {
    return static_cast<double>(static_cast<long double>(value));
  }

  // For values that need not be doubles.
  int64_t Len(long double length) const;
  int64_t X(long double x) const;
  int64_t Y(long double y) const;

private:
  // The nearest integer to q, or false where q may lie too near a half to tell.
  static bool NearestPixel(double q, int64_t& pixels) {
    const double size = std::fabs(q);
    if (!(size < 0x1p20))
      return false; // NaN too
    const double margin = (size + 1) * 0x1p-36;
    const int64_t whole = static_cast<int64_t>(q);                 // toward zero
    const double rest = std::fabs(q - static_cast<double>(whole)); // exact, in [0, 1)
    if (std::fabs(rest - 0.5) <= margin)
      return false;
    pixels = rest < 0.5 ? whole : (q < 0 ? whole - 1 : whole + 1);
    return true;
  }

  int64_t SlowLen(long double length) const;
  int64_t SlowX(long double x) const;
  int64_t SlowY(long double y) const;

  const TPohled& FPohled;
  double FScale;
  double FCenterX = 0, FCenterY = 0; // the centre rounded to whole units
  bool FCentresFit = false;          // both centres are below 2^51, so doubles hold them
};
