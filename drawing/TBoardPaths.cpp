#include "drawing/TBoardPaths.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TPohled.h"

#include <algorithm>

void TBoardPaths::AddLoop(std::vector<TPoint> loop, TColor color) {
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

void TBoardPaths::Draw(TCanvas& canvas, const TCanvasWriter& writer, const TPohled& pohled) const {
  if (IsEmpty())
    return;
  if (canvas.CanClip())
    canvas.SetClip(pohled.ViewLeft, pohled.ViewTop, pohled.ViewRight, pohled.ViewBottom);
  const double left = double(writer.ScreenToBoardX(pohled, pohled.ViewLeft));
  const double right = double(writer.ScreenToBoardX(pohled, pohled.ViewRight));
  const double top = double(writer.ScreenToBoardY(pohled, pohled.ViewTop));
  const double bottom = double(writer.ScreenToBoardY(pohled, pohled.ViewBottom));
  const auto x = [&](double bx) { return int(writer.BoardToScreenX(pohled, bx)); };
  const auto y = [&](double by) { return int(writer.BoardToScreenY(pohled, by)); };
  canvas.SetPenStyle(TPenStyle::psSolid);
  canvas.SetPenWidth(1);
  for (const TLoop& l : FLoops) {
    if (l.Right < left || l.Left > right || l.Bottom < top || l.Top > bottom)
      continue;
    canvas.SetPenColor(l.Color);
    canvas.MoveTo(x(l.Points[0].X), y(l.Points[0].Y));
    for (size_t i = 1; i < l.Points.size(); ++i)
      canvas.LineTo(x(l.Points[i].X), y(l.Points[i].Y));
    canvas.LineTo(x(l.Points[0].X), y(l.Points[0].Y));
  }
  constexpr int Arm = 3; // pixels
  for (const TDot& d : FDots) {
    if (d.At.X < left || d.At.X > right || d.At.Y < top || d.At.Y > bottom)
      continue;
    canvas.SetPenColor(d.Color);
    const int cx = x(d.At.X), cy = y(d.At.Y);
    canvas.MoveTo(cx - Arm, cy);
    canvas.LineTo(cx + Arm + 1, cy);
    canvas.MoveTo(cx, cy - Arm);
    canvas.LineTo(cx, cy + Arm + 1);
  }
  if (canvas.CanClip())
    canvas.ClearClip();
}
