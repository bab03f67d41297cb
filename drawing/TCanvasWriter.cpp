// Mapping between board coordinates and screen pixels.
//
// Screen to board: an integer product (pixels x base unit x 100) divided by the zoom with
// truncation toward zero. The products are taken in 64 bits: wherever the classic 32-bit
// product fits, the results are the same, and beyond it (a base unit in the millions, or a
// huge drawing area) they stay right instead of wrapping.
//
// Board to screen: the quotient length x zoom / (base unit x 100), rounded to 6-byte-real
// precision and then to the nearest integer, halves to even. The board centre is rounded to
// whole units before it is subtracted.
//
// Board coordinates and sizes are 6-byte reals, which are doubles exactly, and for them the
// quotient is first taken in double arithmetic: that lies within 2^-50 of the exact quotient
// (relative to its size), the extended-precision rule within 2^-39, so wherever the double
// quotient lies further than 2^-36 (relative, plus that much absolute) from a half, both give
// the same nearest integer. Near a half, beyond 2^20 pixels and for values that are not
// doubles, the extended-precision rule decides.
//
// A base unit of 0 or below (a file may say so) is taken as 1, and a zoom of 0 as 1, so that
// no conversion divides by zero.

#include "drawing/TCanvasWriter.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int64_t PixelLimit = int64_t{1} << 61;

int64_t BaseUnitOf(const TPohled& p) {
  return p.BaseUnit > 0 ? p.BaseUnit : 1;
}
int64_t ZoomOf(const TPohled& p) {
  return p.Zoom > 0 ? p.Zoom : 1;
}

// |pixels| < 2^32 and the base unit < 2^31: the product needs more than 64 bits at worst.
long double ScreenToBoardOffset(const TPohled& p, int64_t pixels) {
  const __int128 product = static_cast<__int128>(pixels) * BaseUnitOf(p) * 100;
  return static_cast<long double>(product / ZoomOf(p));
}

int64_t BoardToPixels(const TPohled& p, long double length) {
  const long double q =
      Real48::RoundToPrecision(length * ZoomOf(p) / static_cast<long double>(BaseUnitOf(p) * 100));
  return std::clamp<int64_t>(Round(q), -PixelLimit, PixelLimit);
}
double ScaleOf(const TPohled& p) {
  return static_cast<double>(ZoomOf(p)) / static_cast<double>(BaseUnitOf(p) * 100);
}

// The nearest integer to q, or false where q may lie too near a half to tell.
bool NearestPixel(double q, int64_t& pixels) {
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

bool AsDouble(long double value, double& d) {
  d = static_cast<double>(value);
  return static_cast<long double>(d) == value; // false for NaN too
}

bool FastLength(const TPohled& p, long double length, int64_t& pixels) {
  double d;
  return AsDouble(length, d) && NearestPixel(d * ScaleOf(p), pixels);
}

// The offset in pixels of position from the centre rounded to whole units.
bool FastOffset(const TPohled& p, long double position, long double center, int64_t& pixels) {
  double x, c;
  if (!AsDouble(position, x) || !AsDouble(center, c) || !(std::fabs(c) < 0x1p51))
    return false;
  constexpr double shift = 0x1.8p52; // adding it rounds to an integer, halves to even
  c = (c + shift) - shift;
  return NearestPixel((x - c) * ScaleOf(p), pixels);
}
} // namespace

void TCanvasWriter::SetViewport(TPohled& p, int32_t left, int32_t top, int32_t right,
                                int32_t bottom) const {
  if (!(left < right && top < bottom))
    return;
  p.ViewLeft = left;
  p.ViewTop = top;
  p.ViewRight = right;
  p.ViewBottom = bottom;
  p.ScreenCenterX = static_cast<int32_t>(left + (int64_t{right} - left) / 2);
  p.ScreenCenterY = static_cast<int32_t>(top + (int64_t{bottom} - top) / 2);
}

long double TCanvasWriter::ScreenToBoardLen(const TPohled& p, int32_t n) const {
  return ScreenToBoardOffset(p, n);
}

long double TCanvasWriter::ScreenToBoardX(const TPohled& p, int32_t x) const {
  return p.CenterX + ScreenToBoardOffset(p, int64_t{x} - p.ScreenCenterX);
}

long double TCanvasWriter::ScreenToBoardY(const TPohled& p, int32_t y) const {
  return p.CenterY + ScreenToBoardOffset(p, int64_t{y} - p.ScreenCenterY);
}

int64_t TCanvasWriter::BoardToScreenLen(const TPohled& p, long double length) const {
  int64_t pixels;
  if (FastLength(p, length, pixels))
    return pixels;
  return BoardToPixels(p, length);
}

int64_t TCanvasWriter::BoardToScreenX(const TPohled& p, long double x) const {
  int64_t pixels;
  if (FastOffset(p, x, p.CenterX, pixels))
    return pixels + p.ScreenCenterX;
  return std::clamp<int64_t>(BoardToPixels(p, x - Round(p.CenterX)) + p.ScreenCenterX, -PixelLimit,
                             PixelLimit);
}

int64_t TCanvasWriter::BoardToScreenY(const TPohled& p, long double y) const {
  int64_t pixels;
  if (FastOffset(p, y, p.CenterY, pixels))
    return pixels + p.ScreenCenterY;
  return std::clamp<int64_t>(BoardToPixels(p, y - Round(p.CenterY)) + p.ScreenCenterY, -PixelLimit,
                             PixelLimit);
}
