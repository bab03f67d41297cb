/*
 * Prepares the scale and centre for the header's fast double path and holds the extended-precision
 * path behind it. A long double that is exactly a double goes to the fast overload, which turns to
 * a Slow method when it cannot decide; other values go there directly.
 */
#include "drawing/TPixelMap.h"

#include "platform/Rounding.h"

#include <algorithm>

namespace {
// Adding a 32-bit screen centre to a value within this limit cannot overflow int64_t, so SlowX and
// SlowY can add first and clamp again afterwards.
constexpr int64_t PixelLimit = int64_t{1} << 61;

int64_t BaseUnitOf(const TPohled& p) {
  return p.BaseUnit > 0 ? p.BaseUnit : 1;
}
int64_t ZoomOf(const TPohled& p) {
  return p.Zoom > 0 ? p.Zoom : 1;
}

int64_t ExtendedPixels(const TPohled& p, long double length) {
  // At zoom 100 and base unit 1000, a length of 2500000 gives 2500000 x 100 / 100000 = 2500
  // pixels.
  const long double q =
      Real48::RoundToPrecision(length * ZoomOf(p) / static_cast<long double>(BaseUnitOf(p) * 100));
  return std::clamp<int64_t>(Round(q), -PixelLimit, PixelLimit);
}

bool IsDouble(long double value, double& d) {
  d = static_cast<double>(value);
  return static_cast<long double>(d) == value; // false for NaN too
}
} // namespace

TPixelMap::TPixelMap(const TPohled& pohled)
    : FPohled(pohled),
      FScale(static_cast<double>(ZoomOf(pohled)) / static_cast<double>(BaseUnitOf(pohled) * 100)) {
  const int64_t cx = Round(pohled.CenterX), cy = Round(pohled.CenterY);
  constexpr int64_t limit = int64_t{1} << 51;
  FCentresFit = -limit < cx && cx < limit && -limit < cy && cy < limit;
  if (FCentresFit) {
    FCenterX = static_cast<double>(cx);
    FCenterY = static_cast<double>(cy);
  }
}

int64_t TPixelMap::Len(long double length) const {
  double d;
  // d is a double, so this picks the inline overload and does not recurse.
  return IsDouble(length, d) ? Len(d) : SlowLen(length);
}

int64_t TPixelMap::X(long double x) const {
  double d;
  return IsDouble(x, d) ? X(d) : SlowX(x);
}

int64_t TPixelMap::Y(long double y) const {
  double d;
  return IsDouble(y, d) ? Y(d) : SlowY(y);
}

int64_t TPixelMap::SlowLen(long double length) const {
  return ExtendedPixels(FPohled, length);
}

int64_t TPixelMap::SlowX(long double x) const {
  return std::clamp<int64_t>(ExtendedPixels(FPohled, x - Round(FPohled.CenterX)) +
                                 FPohled.ScreenCenterX,
                             -PixelLimit, PixelLimit);
}

int64_t TPixelMap::SlowY(long double y) const {
  return std::clamp<int64_t>(ExtendedPixels(FPohled, y - Round(FPohled.CenterY)) +
                                 FPohled.ScreenCenterY,
                             -PixelLimit, PixelLimit);
}
