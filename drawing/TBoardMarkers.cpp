#include "drawing/TBoardMarkers.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TPohled.h"
#include "drawing/TavlinColors.h"
#include "platform/TCanvas.h"

void TBoardMarkers::Draw(TCanvas& canvas, const TCanvasWriter& writer,
                         const TPohled& pohled) const {
  if (FMarkers.empty())
    return;
  // A marker at the edge stays inside the drawing area, off the frame.
  if (canvas.CanClip())
    canvas.SetClip(pohled.ViewLeft, pohled.ViewTop, pohled.ViewRight, pohled.ViewBottom);
  canvas.SetPenStyle(TPenStyle::psSolid);
  canvas.SetPenWidth(2);
  canvas.SetPenColor(TavlinColors::Red);
  for (const TMarker& m : FMarkers) {
    const int64_t x = writer.BoardToScreenX(pohled, m.X);
    const int64_t y = writer.BoardToScreenY(pohled, m.Y);
    if (x + Radius < pohled.ViewLeft || x - Radius > pohled.ViewRight ||
        y + Radius < pohled.ViewTop || y - Radius > pohled.ViewBottom)
      continue;
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    const int l = cx - Radius, r = cx + Radius, t = cy - Radius, b = cy + Radius;
    canvas.MoveTo(l, t);
    canvas.LineTo(r, t);
    canvas.LineTo(r, b);
    canvas.LineTo(l, b);
    canvas.LineTo(l, t);
    canvas.MoveTo(cx - Radius, cy - Radius);
    canvas.LineTo(cx + Radius + 1, cy + Radius + 1);
    canvas.MoveTo(cx + Radius, cy - Radius);
    canvas.LineTo(cx - Radius - 1, cy + Radius + 1);
  }
  if (canvas.CanClip())
    canvas.ClearClip();
}
