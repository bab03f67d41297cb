/*
 * Board positions become pixels in InView, and DrawAt paints that list without looking at the
 * markers again. The list fits just the view it was found for, so it must be found anew when the
 * view or the markers change.
 */
#include "drawing/TBoardMarkers.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TPohled.h"
#include "drawing/TavlinColors.h"
#include "platform/TCanvas.h"

std::vector<TBoardMarkers::TPixel> TBoardMarkers::InView(const TCanvasWriter& writer,
                                                         const TPohled& pohled) const {
  std::vector<TPixel> pixels;
  for (const TMarker& m : FMarkers) {
    // The position stays in 64 bits until the test below has passed; what passes is within Radius
    // of the drawing area.
    const int64_t x = writer.BoardToScreenX(pohled, m.X);
    const int64_t y = writer.BoardToScreenY(pohled, m.Y);
    if (x + Radius < pohled.ViewLeft || x - Radius > pohled.ViewRight ||
        y + Radius < pohled.ViewTop || y - Radius > pohled.ViewBottom)
      continue;
    pixels.push_back({static_cast<int>(x), static_cast<int>(y)});
  }
  return pixels;
}

void TBoardMarkers::DrawAt(TCanvas& canvas, const TPohled& pohled,
                           const std::vector<TPixel>& pixels) {
  if (pixels.empty())
    return;
  // A marker at the edge stays inside the drawing area, off the frame.
  if (canvas.CanClip())
    canvas.SetClip(pohled.ViewLeft, pohled.ViewTop, pohled.ViewRight, pohled.ViewBottom);
  canvas.SetPenStyle(TPenStyle::psSolid);
  canvas.SetPenWidth(2);
  canvas.SetPenColor(TavlinColors::Red);
  for (const TPixel& p : pixels) {
    const int cx = p.X, cy = p.Y;
    const int l = cx - Radius, r = cx + Radius, t = cy - Radius, b = cy + Radius;
    canvas.MoveTo(l, t);
    canvas.LineTo(r, t);
    canvas.LineTo(r, b);
    canvas.LineTo(l, b);
    canvas.LineTo(l, t);
    canvas.MoveTo(cx - Radius, cy - Radius);
    // Each diagonal is sent one pixel past the corner, so the corner is covered even where a line
    // stops short of its end: with cx 100 the square's right side is at 107 and the line goes to
    // 108.
    canvas.LineTo(cx + Radius + 1, cy + Radius + 1);
    canvas.MoveTo(cx + Radius, cy - Radius);
    canvas.LineTo(cx - Radius - 1, cy + Radius + 1);
  }
  if (canvas.CanClip())
    canvas.ClearClip();
}
