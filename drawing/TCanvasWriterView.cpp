// Zooming and moving a view as the wheel, the middle button and the fit to the board do.
//
// A pixel maps to the board as the centre plus an offset that depends only on the pixel's
// distance from the screen centre and on the zoom. So the centre that puts a board point
// under a pixel is that point less the pixel's offset, and the pixel then maps back to the
// point exactly. The way back to pixels rounds, which keeps the point on the same pixel wherever
// a pixel spans two board units or more; finer than that, the truncation of the offsets may
// move it by a pixel.

#include "drawing/TCanvasWriter.h"

#include "model/TTavlin.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Inside what a 6-byte real holds (about 1.7e38), so that a centre derived from the far
// corners of a damaged board is stored and not refused.
constexpr long double CenterLimit = 1e38L;

void SetCenter(TPohled& p, long double x, long double y) {
  p.CenterX = std::clamp(x, -CenterLimit, CenterLimit);
  p.CenterY = std::clamp(y, -CenterLimit, CenterLimit);
}

int32_t ToPixel(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Collects the drawn extent in extended precision.
class TExtent {
public:
  void Include(long double x, long double y, long double reach) {
    FLeft = std::min(FLeft, x - reach);
    FRight = std::max(FRight, x + reach);
    FTop = std::min(FTop, y - reach);
    FBottom = std::max(FBottom, y + reach);
  }
  TBoardBox Box() const {
    if (!(FLeft <= FRight && FTop <= FBottom))
      return {};
    return {static_cast<double>(FLeft), static_cast<double>(FTop), static_cast<double>(FRight),
            static_cast<double>(FBottom)};
  }

private:
  static constexpr long double Inf = std::numeric_limits<long double>::infinity();
  long double FLeft = Inf, FTop = Inf, FRight = -Inf, FBottom = -Inf;
};

} // namespace

uint16_t TCanvasWriter::WheelZoom(uint16_t zoom, int32_t notches) {
  // Powers of 1.25 are exact, and dividing by them, not multiplying by powers of 0.8, keeps the
  // way back exact too: 125 % one notch out is 100 %, not a hair off it.
  const long double factor = std::pow(WheelZoomFactor, std::llabs(int64_t{notches}));
  long double z = std::max<long double>(zoom, 1);
  z = notches >= 0 ? z * factor : z / factor;
  return static_cast<uint16_t>(Round(std::clamp<long double>(z, MinZoom, MaxZoom)));
}

void TCanvasWriter::PlaceUnder(TPohled& p, long double boardX, long double boardY, int32_t x,
                               int32_t y) const {
  SetCenter(p, boardX - ScreenToBoardLen(p, ToPixel(int64_t{x} - p.ScreenCenterX)),
            boardY - ScreenToBoardLen(p, ToPixel(int64_t{y} - p.ScreenCenterY)));
}

void TCanvasWriter::ZoomAt(TPohled& p, uint16_t zoom, int32_t x, int32_t y) const {
  const long double boardX = ScreenToBoardX(p, x);
  const long double boardY = ScreenToBoardY(p, y);
  p.Zoom = zoom;
  PlaceUnder(p, boardX, boardY, x, y);
}

// What lies dx, dy pixels before the screen centre comes to it.
void TCanvasWriter::PanByPixels(TPohled& p, int32_t dx, int32_t dy) const {
  SetCenter(p, ScreenToBoardX(p, ToPixel(int64_t{p.ScreenCenterX} - dx)),
            ScreenToBoardY(p, ToPixel(int64_t{p.ScreenCenterY} - dy)));
}

// Sizes from a file may be negative; a circle or a track reaches as far either way.
TBoardBox TCanvasWriter::DrawnExtent() const {
  TExtent extent;
  if (!Document)
    return extent.Box();
  for (const TBod* b = Document->GetBody(); b; b = b->Next)
    extent.Include(b->X, b->Y, std::fabs(static_cast<long double>(b->HoleOut)));
  for (const TSpoj* s = Document->GetSpoje(); s; s = s->Next) {
    const long double half = std::fabs(static_cast<long double>(s->Thickness)) / 2;
    for (const TBod* end : {s->Bod1, s->Bod2})
      if (end)
        extent.Include(end->X, end->Y, half);
  }
  for (const TObrys* o = Document->GetObrysy(); o; o = o->Next)
    for (const TObrysBod* v = o->FirstBod; v; v = v->Next)
      extent.Include(v->X, v->Y, 0);
  return extent.Box();
}

// The zooms are tried from the largest down with the very mapping the painting uses, so that
// the rounding of the pixels can never make the chosen zoom overflow the area by one. The
// centre is a whole board unit, as the way to pixels rounds it anyway.
bool TCanvasWriter::ZoomToFit(TPohled& p) const {
  const TBoardBox box = DrawnExtent();
  if (box.IsEmpty())
    return false;
  TPohled fitted = p;
  SetCenter(fitted, std::nearbyint((static_cast<long double>(box.Left) + box.Right) / 2),
            std::nearbyint((static_cast<long double>(box.Top) + box.Bottom) / 2));
  fitted.Zoom = MaxZoom;
  while (fitted.Zoom > MinZoom && !FitsDrawingArea(fitted, box))
    --fitted.Zoom;
  p.Zoom = fitted.Zoom;
  p.CenterX = fitted.CenterX;
  p.CenterY = fitted.CenterY;
  return true;
}

// The drawing area takes its edges in, as the painting does.
bool TCanvasWriter::FitsDrawingArea(const TPohled& p, const TBoardBox& box) const {
  return BoardToScreenX(p, box.Left) >= int64_t{p.ViewLeft} + FitMargin &&
         BoardToScreenX(p, box.Right) <= int64_t{p.ViewRight} - FitMargin &&
         BoardToScreenY(p, box.Top) >= int64_t{p.ViewTop} + FitMargin &&
         BoardToScreenY(p, box.Bottom) <= int64_t{p.ViewBottom} - FitMargin;
}
