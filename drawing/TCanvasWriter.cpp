// Mapping between board coordinates and screen pixels.
//
// Screen to board: an integer product (pixels x base unit x 100) divided by the zoom with
// truncation toward zero. The products are taken in 64 bits: wherever the classic 32-bit
// product fits, the results are the same, and beyond it (a base unit in the millions, or a
// huge drawing area) they stay right instead of wrapping.
//
// Board to screen: see TPixelMap.
//
// A base unit of 0 or below (a file may say so) is taken as 1, and a zoom of 0 as 1, so that
// no conversion divides by zero.

#include "drawing/TCanvasWriter.h"

#include "drawing/TPixelMap.h"

namespace {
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
  return TPixelMap(p).Len(length);
}

int64_t TCanvasWriter::BoardToScreenX(const TPohled& p, long double x) const {
  return TPixelMap(p).X(x);
}

int64_t TCanvasWriter::BoardToScreenY(const TPohled& p, long double y) const {
  return TPixelMap(p).Y(y);
}
