#include "editing/TDrawingTool.h"

#include "drawing/TCanvasWriter.h"
#include "model/Real48.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// The hit radius of the view's hit test, in pixels.
constexpr int32_t HitRadius = 10;
constexpr int64_t FarOut = 1 << 20;
} // namespace

TDrawingTool::TBoardXY TDrawingTool::Snapped(const TToolEvent& event) const {
  const TPohled& p = Pohled();
  return {Writer().SnapToModul(p, Real48(Writer().ScreenToBoardX(p, event.X))),
          Writer().SnapToModul(p, Real48(Writer().ScreenToBoardY(p, event.Y)))};
}

TDrawingTool::TBoardXY TDrawingTool::SnappedFrom(TBoardXY from, const TToolEvent& event) const {
  if (!event.Shift())
    return Snapped(event);
  const TPohled& p = Pohled();
  const long double dx = Writer().ScreenToBoardX(p, event.X) - from.X;
  const long double dy = Writer().ScreenToBoardY(p, event.Y) - from.Y;
  const long double eighth = std::numbers::pi_v<long double> / 4;
  const long double angle = std::round(std::atan2(dy, dx) / eighth) * eighth;
  const long double ux = std::round(std::cos(angle)), uy = std::round(std::sin(angle));
  // The length along the direction, counted in steps of one coordinate (a diagonal moves both
  // coordinates by the same amount), snapped to whole modules.
  long double along =
      ux != 0 && uy != 0 ? (std::fabs(dx) + std::fabs(dy)) / 2 : std::fabs(ux != 0 ? dx : dy);
  const long double modul = p.Modul;
  if (p.Catch && modul > 0)
    along = std::round(along / modul) * modul;
  return {Real48::RoundToPrecision(from.X + ux * along),
          Real48::RoundToPrecision(from.Y + uy * along)};
}

// Far outside the view, where only the direction of a line to it matters.
void TDrawingTool::FindAgain(const TToolEvent& event) {
  Writer().FindActive(Pohled(), event.X, event.Y);
}

int32_t TDrawingTool::PixelX(long double x) const {
  return static_cast<int32_t>(
      std::clamp<int64_t>(Writer().BoardToScreenX(Pohled(), x), -FarOut, FarOut));
}

int32_t TDrawingTool::PixelY(long double y) const {
  return static_cast<int32_t>(
      std::clamp<int64_t>(Writer().BoardToScreenY(Pohled(), y), -FarOut, FarOut));
}

bool TDrawingTool::Near(const TToolEvent& event, TBoardXY at) const {
  const long double dx = static_cast<long double>(PixelX(at.X)) - event.X;
  const long double dy = static_cast<long double>(PixelY(at.Y)) - event.Y;
  return dx * dx + dy * dy < HitRadius * HitRadius;
}
