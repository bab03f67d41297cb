/*
 * Floats a board fragment under the mouse and pastes it on a full left click. Mouse moves and keys
 * only change one transform, FPlacement; the overlay draws the fragment's records through it and
 * the paste gets the same one, so both agree on the position. Press arms the click, Release calls
 * Place, and FPlaced then turns off both input and drawing.
 */
#include "editing/TPasteTool.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TavlinColors.h"
#include "editing/TEditStep.h"
#include "model/TTavlin.h"
#include "platform/PlatformErrors.h"
#include "platform/TCanvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t MaxOverlayPen = 64;

// At least 1, so that a record of no width still shows; DrawOverlay also uses the result as the
// radius of a point's circle.
int PenFor(int64_t pixels) {
  return static_cast<int>(std::clamp<int64_t>(pixels, 1, MaxOverlayPen));
}

// Pixels far outside the view are brought in to where the canvas can take them.
int Clamp(int64_t pixel) {
  // 2^24 leaves int ample room for later sums such as x + r + 1, with r at most 64.
  return static_cast<int>(std::clamp<int64_t>(pixel, -(int64_t(1) << 24), int64_t(1) << 24));
}

} // namespace

TPasteTool::TPasteTool(TToolHost& host, TBoardFragment fragment, std::string label,
                       std::function<TSkupina*()> targetGroup)
    : TEditTool(host), FFragment(std::move(fragment)), FLabel(std::move(label)),
      FTargetGroup(std::move(targetGroup)) {
  const TBoardBox box = FFragment.Box();
  // An empty box leaves the centre at 0, 0. Otherwise, when the view snaps, a snapped centre lets
  // quarter turns and mirrors keep points on its grid.
  if (!box.IsEmpty()) {
    FCenterX = Writer().SnapToModul(Pohled(), (static_cast<long double>(box.Left) + box.Right) / 2);
    FCenterY = Writer().SnapToModul(Pohled(), (static_cast<long double>(box.Top) + box.Bottom) / 2);
  }
  FPlacement.CenterX = FCenterX;
  FPlacement.CenterY = FCenterY;
  // Until the mouse moves, the objects float where it was last seen.
  const TPohled& p = Pohled();
  FPlacement.MoveX = Writer().SnapToModul(p, static_cast<long double>(p.MouseX) - FCenterX);
  FPlacement.MoveY = Writer().SnapToModul(p, static_cast<long double>(p.MouseY) - FCenterY);
}

void TPasteTool::FollowMouse(int32_t x, int32_t y) {
  const TPohled& p = Pohled();
  // The offset is snapped, not the final position, so records that lay off the grid stay off it by
  // as much.
  const long double dx = Writer().SnapToModul(p, Writer().ScreenToBoardX(p, x) - FCenterX);
  const long double dy = Writer().SnapToModul(p, Writer().ScreenToBoardY(p, y) - FCenterY);
  if (dx == FPlacement.MoveX && dy == FPlacement.MoveY)
    return;
  FPlacement.MoveX = dx;
  FPlacement.MoveY = dy;
  Host().OverlayChanged();
}

bool TPasteTool::Move(const TToolEvent& event) {
  if (!FPlaced)
    FollowMouse(event.X, event.Y);
  return true;
}

bool TPasteTool::Press(const TToolEvent& event) {
  if (FPlaced || event.Button != TToolButton::Left)
    return true;
  // Covers a click with no move before it; Release places at the last offset set here or by Move.
  FollowMouse(event.X, event.Y);
  FPressed = true;
  return true;
}

// The objects go down at the release of the press, so that the mode's tool, which gets the
// input back after this, never sees half a click.
bool TPasteTool::Release(const TToolEvent& event) {
  // A release whose press this tool did not see is swallowed without placing.
  if (FPlaced || !FPressed || event.Button != TToolButton::Left)
    return true;
  FPressed = false;
  Place();
  return true;
}

void TPasteTool::Place() {
  TTavlin* tavlin = Document();
  if (!tavlin)
    return;
  TEditStep step(tavlin, FLabel);
  try {
    FFragment.PasteInto(*tavlin, FTargetGroup ? FTargetGroup() : nullptr, FPlacement);
  } catch (const FloatOverflowError&) {
    // Takes back whatever was pasted before the overflow. FPlaced stays false, so the objects
    // float on and another click can try elsewhere.
    step.Abort();
    FError = "Sem vložit nelze: souřadnice by byly mimo rozsah desky.";
    Host().SetHint(Hint());
    return;
  }
  step.End();
  // Set before the host is told, so that the redraw finds no floating copy left to draw.
  FPlaced = true;
  Host().OverlayChanged();
  Host().EndTool();
}

bool TPasteTool::Key(const TToolEvent& event) {
  if (FPlaced || event.Key != TToolKey::Letter || event.Ctrl())
    return false;
  if (event.Letter == 'R') {
    // fmod keeps the sign: 270 + 90 gives 0, but Shift+R from 0 gives -90, which Apply takes as
    // three quarters.
    FPlacement.Degrees = std::fmod(FPlacement.Degrees + (event.Shift() ? -90 : 90), 360.0L);
  } else if (event.Letter == 'F') {
    // A mirror after a turn is the mirror before the turn the other way round.
    bool& mirror = event.Shift() ? FPlacement.MirrorTopBottom : FPlacement.MirrorLeftRight;
    mirror = !mirror;
    // After R, a point 10 right of the centre is 10 above it, and F must leave it there: mirrored
    // first it is 10 to the left, and -90 takes that to 10 above.
    FPlacement.Degrees = std::fmod(-FPlacement.Degrees, 360.0L);
  } else {
    return false;
  }
  Host().OverlayChanged();
  return true;
}

std::string TPasteTool::Hint() const {
  if (!FError.empty())
    return FError;
  return "Klepnutím položíte, R otočí o 90°, F zrcadlí, Esc zruší";
}

// The records as they would lie, in the colour of marked ones, and a dotted box round them.
void TPasteTool::DrawOverlay(TCanvas& canvas) const {
  if (FPlaced)
    return;
  const TCanvasWriter& w = Writer();
  const TPohled& p = Pohled();
  const auto px = [&](long double x, long double y) {
    Point(x, y);
    return std::pair{Clamp(w.BoardToScreenX(p, x)), Clamp(w.BoardToScreenY(p, y))};
  };
  const TTavlin& board = FFragment.Board();
  // Shared by the three loops: 15000 connections and 8000 points draw 5000 of the points and no
  // outline. An outline costs one, however many vertices it has.
  size_t budget = MaxOverlayRecords;
  canvas.SetPenStyle(TPenStyle::psSolid);
  canvas.SetPenColor(TavlinColors::Pink);
  canvas.SetBrushColor(TavlinColors::Pink);
  for (const TSpoj* s = board.GetSpoje(); s && budget > 0; s = s->Next, --budget) {
    canvas.SetPenWidth(PenFor(w.BoardToScreenLen(p, s->Thickness)));
    const auto [x1, y1] = px(s->Bod1->X, s->Bod1->Y);
    const auto [x2, y2] = px(s->Bod2->X, s->Bod2->Y);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
  }
  canvas.SetPenWidth(1);
  for (const TBod* b = board.GetBody(); b && budget > 0; b = b->Next, --budget) {
    const auto [x, y] = px(b->X, b->Y);
    const int r = PenFor(w.BoardToScreenLen(p, b->HoleOut));
    canvas.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
  }
  canvas.SetPenColor(TavlinColors::Magenta);
  for (const TObrys* o = board.GetObrysy(); o && budget > 0; o = o->Next, --budget) {
    if (!o->FirstBod)
      continue;
    const auto [x0, y0] = px(o->FirstBod->X, o->FirstBod->Y);
    canvas.MoveTo(x0, y0);
    for (const TObrysBod* v = o->FirstBod->Next; v; v = v->Next) {
      const auto [x, y] = px(v->X, v->Y);
      canvas.LineTo(x, y);
    }
    canvas.LineTo(x0, y0);
  }
  const TBoardBox box = FFragment.Box();
  if (box.IsEmpty())
    return;
  const auto [ax, ay] = px(box.Left, box.Top);
  const auto [bx, by] = px(box.Right, box.Bottom);
  canvas.SetPenStyle(TPenStyle::psDot);
  canvas.SetPenColor(TavlinColors::Black);
  // A turn or mirror can swap the corners. Two opposite ones are enough because the keys turn by
  // 90 degrees only, which keeps the sides level and upright.
  const int left = std::min(ax, bx), right = std::max(ax, bx);
  const int top = std::min(ay, by), bottom = std::max(ay, by);
  canvas.MoveTo(left, top);
  canvas.LineTo(right, top);
  canvas.LineTo(right, bottom);
  canvas.LineTo(left, bottom);
  canvas.LineTo(left, top);
}
