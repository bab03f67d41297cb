/*
 * Draws a new outline corner by corner, or as a rectangle dragged with Ctrl, and adds it to the
 * document only when it is complete. Until then the corners live in FVertices alone, so dropping
 * them needs no undo. Press collects corners and Close or Release hands them to Make, which writes
 * the outline as one step. For a rectangle, FVertices holds just the starting corner while
 * FRectangle is set.
 */
#include "editing/TOutlineTool.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TPohled.h"
#include "drawing/TavlinColors.h"
#include "editing/TEditStep.h"
#include "model/TTavlin.h"
#include "platform/TCanvas.h"

namespace {
constexpr size_t LeastVertices = 3;
} // namespace

bool TOutlineTool::Press(const TToolEvent& event) {
  if (event.Button != TToolButton::Left || !Document())
    return false;
  FMouse = event;
  FMouseKnown = true;
  // Cleared before Close() may set it again, so the complaint about too few vertices lasts until
  // the next press.
  FTooFew = false;
  // Ctrl starts a rectangle only as the first press; once a corner exists it is an ordinary press
  // here.
  if (FVertices.empty() && event.Ctrl()) {
    FRectangle = true;
    FVertices = {Snapped(event)};
  } else if (event.Double || (FVertices.size() > 1 && Near(event, FVertices.front()))) {
    Close();
  } else {
    const TBoardXY at = NextVertex(event);
    // A repeated press on the last corner adds nothing, which avoids an edge of zero length.
    if (FVertices.empty() || !(at == FVertices.back()))
      FVertices.push_back(at);
  }
  Changed();
  return true;
}

// A vertex of another outline under the mouse wins over the grid, so that outlines meet.
TDrawingTool::TBoardXY TOutlineTool::NextVertex(const TToolEvent& event) const {
  if (const TObrysBod* v = Pohled().ActiveObrysBod)
    return {v->X, v->Y};
  return FVertices.empty() ? Snapped(event) : SnappedFrom(FVertices.back(), event);
}

bool TOutlineTool::Move(const TToolEvent& event) {
  FMouse = event;
  FMouseKnown = true;
  if (!FVertices.empty())
    Host().OverlayChanged();
  return false;
}

// The rectangle's opposite corner is where the button comes up; one of no area is dropped.
bool TOutlineTool::Release(const TToolEvent& event) {
  if (!FRectangle || event.Button != TToolButton::Left)
    return false;
  // Copied out before the list is cleared. From (0, 0) to (3000, 2000) the corners run (0, 0),
  // (3000, 0), (3000, 2000), (0, 2000), around the edge and never across it.
  const TBoardXY a = FVertices.front();
  const TBoardXY b = Snapped(event);
  FRectangle = false;
  FVertices.clear();
  if (a.X != b.X && a.Y != b.Y)
    Make({a, {b.X, a.Y}, b, {a.X, b.Y}});
  Changed();
  return true;
}

bool TOutlineTool::Key(const TToolEvent& event) {
  // Enter and Backspace are not taken during a rectangle: Release still reads the starting corner
  // from FVertices, so it must not be removed.
  if (FRectangle)
    return event.Key == TToolKey::Escape && Cancel();
  switch (event.Key) {
  case TToolKey::Enter:
    if (FVertices.empty())
      return false;
    Close();
    Changed();
    return true;
  case TToolKey::Backspace:
    if (FVertices.empty())
      return false;
    FVertices.pop_back();
    Changed();
    return true;
  case TToolKey::Escape:
    return Cancel();
  default:
    return false;
  }
}

bool TOutlineTool::Cancel() {
  // With nothing drawn, Escape is reported as unused and is left to the caller.
  if (FVertices.empty())
    return false;
  Drop();
  Changed();
  return true;
}

// Whatever was drawn and not closed is not an outline yet, so nothing stays of it.
void TOutlineTool::Finish() {
  if (!FVertices.empty()) {
    Drop();
    Changed();
  }
}

void TOutlineTool::Drop() {
  FVertices.clear();
  FRectangle = false;
}

void TOutlineTool::Close() {
  // Two corners or fewer are discarded and the hint says why; the list is emptied either way,
  // ready for the next outline.
  if (FVertices.size() < LeastVertices)
    FTooFew = true;
  else
    Make(FVertices);
  FVertices.clear();
}

// The vertices go into the outline's list in their order: each after the one before.
void TOutlineTool::Make(const std::vector<TBoardXY>& vertices) {
  TTavlin& document = *Document();
  // Opened before SkupinaFor, which may add a group; that group then belongs to the same step as
  // the outline.
  TEditStep step(&document, "nový obrys");
  TObrys* obrys = document.AddObrys(NewObjects().SkupinaFor(document));
  TObrysBod* last = nullptr;
  for (const TBoardXY& v : vertices)
    last =
        last ? document.InsertObrysBodAfter(last, v.X, v.Y) : document.AddObrysBod(obrys, v.X, v.Y);
}

void TOutlineTool::Changed() {
  HintChanged();
  Host().OverlayChanged();
}

// The edges drawn so far, solid; the edge to the mouse and the closing edge back to the first
// vertex, dotted.
void TOutlineTool::DrawOverlay(TCanvas& canvas) const {
  if (FVertices.empty() || !FMouseKnown)
    return;
  canvas.SetPenWidth(1);
  canvas.SetPenColor(TavlinColors::Blue);
  if (FRectangle) {
    const TBoardXY a = FVertices.front(), b = Snapped(FMouse);
    canvas.SetPenStyle(TPenStyle::psSolid);
    canvas.MoveTo(PixelX(a.X), PixelY(a.Y));
    canvas.LineTo(PixelX(b.X), PixelY(a.Y));
    canvas.LineTo(PixelX(b.X), PixelY(b.Y));
    canvas.LineTo(PixelX(a.X), PixelY(b.Y));
    canvas.LineTo(PixelX(a.X), PixelY(a.Y));
    return;
  }
  canvas.SetPenStyle(TPenStyle::psSolid);
  canvas.MoveTo(PixelX(FVertices.front().X), PixelY(FVertices.front().Y));
  for (const TBoardXY& v : FVertices)
    canvas.LineTo(PixelX(v.X), PixelY(v.Y));
  // The same choice of point as in Press, so the preview ends where a press would put the next
  // corner.
  const TBoardXY mouse = NextVertex(FMouse);
  canvas.SetPenStyle(TPenStyle::psDot);
  canvas.LineTo(PixelX(mouse.X), PixelY(mouse.Y));
  canvas.LineTo(PixelX(FVertices.front().X), PixelY(FVertices.front().Y));
  canvas.SetPenStyle(TPenStyle::psSolid);
}

std::string TOutlineTool::Hint() const {
  // Tested first because a rectangle also keeps a corner in FVertices and would otherwise get the
  // hint for single corners.
  if (FRectangle)
    return "Obrys: táhněte obdélník, puštěním jej vytvoříte; Esc: zahodit";
  if (!FVertices.empty())
    return "Obrys: další vrchol; první vrchol, dvojklik, Enter: uzavřít; Backspace: zpět, Esc: "
           "zahodit";
  if (FTooFew)
    return "Obrys potřebuje aspoň tři vrcholy, nebyl vytvořen";
  return "Obrys: klepnutím přidáte vrchol, s Ctrl tažením obdélník; Esc: konec nástroje";
}
