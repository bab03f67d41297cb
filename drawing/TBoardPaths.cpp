/*
 * Loops and dots are stored in board units, and InView picks out and converts those near the
 * drawing area. DrawAt then works from that result alone, so it has to be found again after the
 * view or the stored shapes change. Each loop's box is worked out once, when it is added, which
 * lets InView pass over a long loop with four comparisons.
 */
#include "drawing/TBoardPaths.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TPohled.h"

#include <algorithm>

void TBoardPaths::AddLoop(std::vector<TPoint> loop, TColor color) {
  // An empty loop is never stored: the box below starts from the first point, and DrawAt begins
  // each loop at its first pixel.
  if (loop.empty())
    return;
  TLoop l{std::move(loop), color, 0, 0, 0, 0};
  l.Left = l.Right = l.Points[0].X;
  l.Top = l.Bottom = l.Points[0].Y;
  for (const TPoint& p : l.Points) {
    l.Left = std::min(l.Left, p.X);
    l.Right = std::max(l.Right, p.X);
    l.Top = std::min(l.Top, p.Y);
    l.Bottom = std::max(l.Bottom, p.Y);
  }
  FLoops.push_back(std::move(l));
}

void TBoardPaths::AddDot(TPoint at, TColor color) {
  FDots.push_back({at, color});
}

void TBoardPaths::Clear() {
  FLoops.clear();
  FDots.clear();
}

TBoardPaths::TInView TBoardPaths::InView(const TCanvasWriter& writer, const TPohled& pohled) const {
  TInView shown;
  if (IsEmpty())
    return shown;
  // The view's edges are turned into board units once, so shapes out of view are rejected without
  // converting their points.
  const double left = double(writer.ScreenToBoardX(pohled, pohled.ViewLeft));
  const double right = double(writer.ScreenToBoardX(pohled, pohled.ViewRight));
  const double top = double(writer.ScreenToBoardY(pohled, pohled.ViewTop));
  const double bottom = double(writer.ScreenToBoardY(pohled, pohled.ViewBottom));
  const auto pixel = [&](const TPoint& p) {
    return TPixel{int(writer.BoardToScreenX(pohled, p.X)), int(writer.BoardToScreenY(pohled, p.Y))};
  };
  for (const TLoop& l : FLoops) {
    // The test is on boxes alone, so a loop that runs right round the view is kept although none
    // of its lines may show.
    if (l.Right < left || l.Left > right || l.Bottom < top || l.Top > bottom)
      continue;
    TInView::TPixelLoop& loop = shown.Loops.emplace_back();
    loop.Color = l.Color;
    loop.Points.reserve(l.Points.size());
    for (const TPoint& p : l.Points)
      loop.Points.push_back(pixel(p));
  }
  for (const TDot& d : FDots)
    if (d.At.X >= left && d.At.X <= right && d.At.Y >= top && d.At.Y <= bottom)
      shown.Dots.emplace_back(pixel(d.At), d.Color);
  return shown;
}

void TBoardPaths::DrawAt(TCanvas& canvas, const TPohled& pohled, const TInView& shown) {
  if (shown.Loops.empty() && shown.Dots.empty())
    return;
  if (canvas.CanClip())
    canvas.SetClip(pohled.ViewLeft, pohled.ViewTop, pohled.ViewRight, pohled.ViewBottom);
  canvas.SetPenStyle(TPenStyle::psSolid);
  canvas.SetPenWidth(1);
  for (const TInView::TPixelLoop& l : shown.Loops) {
    canvas.SetPenColor(l.Color);
    canvas.MoveTo(l.Points[0].X, l.Points[0].Y);
    for (size_t i = 1; i < l.Points.size(); ++i)
      canvas.LineTo(l.Points[i].X, l.Points[i].Y);
    // The first point is not repeated in the stored loop; this line closes it.
    canvas.LineTo(l.Points[0].X, l.Points[0].Y);
  }
  constexpr int Arm = 3; // pixels
  for (const auto& [at, color] : shown.Dots) {
    canvas.SetPenColor(color);
    canvas.MoveTo(at.X - Arm, at.Y);
    canvas.LineTo(at.X + Arm + 1, at.Y);
    canvas.MoveTo(at.X, at.Y - Arm);
    canvas.LineTo(at.X, at.Y + Arm + 1);
  }
  if (canvas.CanClip())
    canvas.ClearClip();
}
