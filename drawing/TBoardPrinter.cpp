/*
 * Prints the pages of a layout from a board that is held by reference and must outlive the
 * printer. The constructor works out once what all pages share: the growth of copper, the farthest
 * reach of a pad or track, and the copper fill. Print then starts each page and PrintPage lays
 * down its layers, where outlines, tracks, pads and holes skip records away from the page.
 * Changing the board after construction leaves the reach and the fill as they were, so a changed
 * board needs a new printer.
 */
#include "drawing/TBoardPrinter.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TavlinColors.h"
#include "fabrication/TCopperFill.h"
#include "fabrication/TFabricationPlan.h"
#include "model/TTavlin.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sizes may be negative: they are drawn at their absolute value, while the sign still decides
// about growth and holes.
long double Abs(const Real48& value) {
  return std::fabs(static_cast<long double>(value));
}

// A record drawn on a page only when its box, widened by what it reaches beyond it, meets the
// board area the page shows: a big board tiled over many sheets draws each record on the few
// sheets it is on.
bool Meets(const TBoardBox& area, TBoardBox box, long double reach) {
  box = TBoardBox::Around(box.Left - reach, box.Top - reach, box.Right + reach, box.Bottom + reach);
  return area.Meets(box);
}

// The copper fill as the Gerber copper file has it, back in board units (y downward). A board
// the fabrication files cannot hold (beyond 9999 mm) gets none.
std::vector<std::vector<std::pair<long double, long double>>>
FillOf(const TTavlin& tavlin, const TPrintSettings& settings) {
  TFabricationOptions options;
  // Whole nanometres for one board unit, at least 1 because the contours are divided by it below:
  // a UnitUm of 1 gives 1000.
  options.NmPerUnit = std::max<int64_t>(1, std::llround(settings.UnitUm * 1000));
  options.ProfileGroup = settings.ProfileGroup;
  const TFabricationPlan plan(tavlin, options);
  std::vector<std::vector<std::pair<long double, long double>>> fill;
  if (!plan.Error().empty())
    return fill;
  const auto nm = [](long double mm) { return static_cast<int64_t>(std::llround(mm * 1e6L)); };
  const TCopperFill copper(plan, nm(settings.FillClearanceMm), nm(settings.CompensationMm));
  const long double perUnit = static_cast<long double>(options.NmPerUnit);
  for (const TCopperFill::TContour& c : copper.Contours()) {
    auto& contour = fill.emplace_back();
    // Y changes sign on the way back: at 1000 nm per unit the point (2000, -5000) becomes (2, 5).
    for (const TFabPoint& p : c.Points)
      contour.emplace_back(p.X / perUnit, -p.Y / perUnit);
  }
  return fill;
}

} // namespace

TBoardPrinter::TBoardPrinter(TTavlin& tavlin, const TPrintSettings& settings)
    : FTavlin(tavlin), FSettings(settings) {
  // HoleIn counts too, since a hole may be larger than its pad and is drawn by the same reach.
  for (const TBod* b = tavlin.GetBody(); b; b = b->Next)
    FReach = std::max({FReach, Abs(b->HoleOut), Abs(b->HoleIn)});
  for (const TSpoj* s = tavlin.GetSpoje(); s; s = s->Next)
    FReach = std::max(FReach, Abs(s->Thickness) / 2);
  // Growth on one side, in board units: 0.05 mm with a UnitUm of 1 gives 50. A negative
  // compensation counts as none here.
  FGrow = std::max(0.0L, settings.CompensationMm) * 1000 / settings.UnitUm;
  // The reach must include the growth, or a widened track or pad just off a page would be skipped
  // although its edge shows there.
  FReach += FGrow;
  if (settings.Tracks && settings.FillClearanceMm > 0)
    FFill = FillOf(tavlin, settings);
}

TBoardBox TBoardPrinter::Extent() const {
  return TCanvasWriter(&FTavlin).DrawnExtent();
}

bool TBoardPrinter::Print(const TPrintLayout& layout, TPrintCanvas& canvas) const {
  for (const TPrintPage& page : layout.Pages()) {
    // Stops at the first page that cannot begin; the pages before it have already been drawn.
    if (!canvas.BeginPage(page.Clip))
      return false;
    PrintPage(layout, page, canvas);
  }
  return true;
}

void TBoardPrinter::PrintPage(const TPrintLayout& layout, const TPrintPage& page,
                              TPrintCanvas& canvas) const {
  const TBoardBox area = layout.BoardArea(page);
  if (!area.IsEmpty()) {
    if (FSettings.Outlines)
      PrintOutlines(layout, page, area, canvas);
    // Holes are printed just when tracks are. They are white circles and not openings, so anything
    // drawn after them would cover them.
    if (FSettings.Tracks) {
      PrintFill(layout, page, canvas);
      PrintTracks(layout, page, area, canvas);
      PrintPads(layout, page, area, canvas);
      if (FSettings.Holes)
        PrintHoles(layout, page, area, canvas);
    }
  }
  // Marks are drawn even on a page that shows no part of the board.
  PrintMarks(page, canvas);
}

void TBoardPrinter::PrintOutlines(const TPrintLayout& l, const TPrintPage& p, const TBoardBox& area,
                                  TPrintCanvas& canvas) const {
  const TColor color =
      FSettings.Colors == TPrintColors::View ? TavlinColors::Blue : TavlinColors::Black;
  std::vector<TPagePoint> points;
  for (const TObrys* o = FTavlin.GetObrysy(); o; o = o->Next) {
    if (!o->FirstBod || !Meets(area, BoxOf(o), 0))
      continue;
    points.clear();
    for (const TObrysBod* v = o->FirstBod; v; v = v->Next)
      points.push_back(l.ToPage(p, v->X, v->Y));
    canvas.Polygon(points, OutlineWidth, color);
  }
}

// A shape of copper grows by the compensation on each side; a jumper and a pad without copper
// stay as they are.
long double TBoardPrinter::GrowthOf(const Real48& size) const {
  // Twice the growth, because callers add it to a full width: with FGrow 5 a track 20 thick prints
  // 30 wide, and a pad with HoleOut 40 prints 90 across.
  return static_cast<long double>(size) > 0 ? 2 * FGrow : 0;
}

void TBoardPrinter::PrintFill(const TPrintLayout& l, const TPrintPage& p,
                              TPrintCanvas& canvas) const {
  if (FFill.empty())
    return;
  // All contours go to the canvas in one Area call, whole on each page; unlike the other layers,
  // nothing here is tested against the page's area.
  std::vector<std::vector<TPagePoint>> contours;
  for (const auto& contour : FFill) {
    auto& points = contours.emplace_back();
    for (const auto& [x, y] : contour)
      points.push_back(l.ToPage(p, x, y));
  }
  canvas.Area(contours, TavlinColors::Black);
}

void TBoardPrinter::PrintTracks(const TPrintLayout& l, const TPrintPage& p, const TBoardBox& area,
                                TPrintCanvas& canvas) const {
  for (const TSpoj* s = FTavlin.GetSpoje(); s; s = s->Next) {
    // A track lacking either end has no line to draw and is skipped.
    if (!s->Bod1 || !s->Bod2 || !Meets(area, BoxOf(s), FReach))
      continue;
    canvas.Line(l.ToPage(p, s->Bod1->X, s->Bod1->Y), l.ToPage(p, s->Bod2->X, s->Bod2->Y),
                static_cast<double>((Abs(s->Thickness) + GrowthOf(s->Thickness)) * l.MmPerUnit()),
                TavlinColors::Black);
  }
}

void TBoardPrinter::PrintPads(const TPrintLayout& l, const TPrintPage& p, const TBoardBox& area,
                              TPrintCanvas& canvas) const {
  for (const TBod* b = FTavlin.GetBody(); b; b = b->Next)
    if (Meets(area, BoxOf(b), FReach))
      canvas.Circle(
          l.ToPage(p, b->X, b->Y),
          static_cast<double>((2 * Abs(b->HoleOut) + GrowthOf(b->HoleOut)) * l.MmPerUnit()),
          TavlinColors::Black);
}

void TBoardPrinter::PrintHoles(const TPrintLayout& l, const TPrintPage& p, const TBoardBox& area,
                               TPrintCanvas& canvas) const {
  // The signed value is tested, so a zero or negative HoleIn prints no hole. Holes do not grow
  // with the compensation: HoleIn 15 is always 30 units across.
  for (const TBod* b = FTavlin.GetBody(); b; b = b->Next)
    if (static_cast<long double>(b->HoleIn) > 0 && Meets(area, BoxOf(b), FReach))
      canvas.Circle(l.ToPage(p, b->X, b->Y),
                    static_cast<double>(2 * Abs(b->HoleIn) * l.MmPerUnit()), TavlinColors::White);
}

void TBoardPrinter::PrintMarks(const TPrintPage& page, TPrintCanvas& canvas) {
  constexpr double half = MarkSize / 2;
  for (const TPagePoint& m : page.Marks) {
    canvas.Line({m.X - half, m.Y}, {m.X + half, m.Y}, MarkWidth, TavlinColors::Black);
    canvas.Line({m.X, m.Y - half}, {m.X, m.Y + half}, MarkWidth, TavlinColors::Black);
  }
}
