// Painting a view: the full and partial passes, their layers and helpers they draw with.
//
// Everything stays inside the drawing area of the view (ViewLeft..ViewRight, ViewTop..ViewBottom).
// On a canvas that can clip (the program's), a pass clips the canvas to the area and draws every
// pad, track, outline and marker that lies partly inside it, cut at its edges; on one that
// cannot, only what lies wholly inside the area is drawn, and lines are cut at its edges.
// Pixel positions come from the conversions as 64-bit values clamped to +-2^61, so sums such as
// x + r below are done in 64 bits; only positions that passed the area tests reach the canvas,
// and those fit its int coordinates.
//
// The layers draw in list order, and what comes later covers what came before. Of a big board
// only the records that the document's spatial index finds in or near the view's part of the
// board are drawn, still in list order: that part reaches beyond the area as far as the
// largest pad or the widest track of the board can draw, so a record that lies wholly outside
// it draws no pixel, and the picture is the same as from a walk of every record.

#include "drawing/TCanvasWriter.h"

#include "drawing/TPixelMap.h"
#include "drawing/TavlinColors.h"
#include "model/TTavlin.h"
#include "model/TTavlinIndex.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// A connection wider than this many pixels already covers any screen; a thickness from a file
// can map to billions of pixels, which no canvas should be asked to stroke.
constexpr int64_t MaxPenWidth = 32767;

// Intermediate values that the drawing keeps as 6-byte reals: rounded to that precision. The
// range check of a stored Real48 is left out, since these values are never stored.
long double Held(long double value) {
  return Real48::RoundToPrecision(value);
}

bool IsMarked(uint8_t flags) {
  return (flags & MarkFlag) != 0;
}

// A negative width passes through as -1: the canvas ignores it and the pen keeps its width.
int PenWidthFor(int64_t pixels) {
  return static_cast<int>(std::clamp<int64_t>(pixels, -1, MaxPenWidth));
}

class TCanvasLock {
public:
  explicit TCanvasLock(TCanvas& canvas) : FCanvas(canvas) { FCanvas.Lock(); }
  ~TCanvasLock() { FCanvas.Unlock(); }
  TCanvasLock(const TCanvasLock&) = delete;
  TCanvasLock& operator=(const TCanvasLock&) = delete;

private:
  TCanvas& FCanvas;
};

// Where a canvas can clip, a pass draws everything that lies partly inside the drawing area,
// clipped to it; elsewhere only what lies wholly inside. The clip goes with the pass.
class TPassClip {
public:
  TPassClip(TCanvas& canvas, bool& clipping) : FCanvas(canvas), FClipping(clipping) {
    FClipping = canvas.CanClip();
  }
  ~TPassClip() {
    if (FClipping)
      FCanvas.ClearClip();
    FClipping = false;
  }
  TPassClip(const TPassClip&) = delete;
  TPassClip& operator=(const TPassClip&) = delete;

private:
  TCanvas& FCanvas;
  bool& FClipping;
};

// How far beyond the drawing area a line on a clipped canvas may reach: further than half the
// widest pen.
constexpr int64_t FarLine = int64_t{1} << 15;
static_assert(FarLine > MaxPenWidth / 2 + 2);

// A circle this many pixels or more from the origin is filled row by row: the painter's
// ellipse of such a size costs much and may fail.
constexpr int64_t LargestEllipse = int64_t{1} << 14;

// The segment DrawLine works on, in pixels, each coordinate held as a 6-byte real.
struct TPixelSegment {
  long double X1, Y1, X2, Y2;
};

enum class TSegmentEnd { First, Second };

// One clipping step: moves the chosen end of the segment onto the line through (ex1, ey1) and
// (ex2, ey2) when that line cuts the segment. Only the line counts, not the extent of the edge.
// The new position is measured from the first end whichever end moves.
void ClipToEdge(TPixelSegment& s, TSegmentEnd end, long double ex1, long double ey1,
                long double ex2, long double ey2) {
  const long double du = Held(ex2 - ex1);
  const long double dv = Held(ey2 - ey1);
  const long double dx = Held(s.X2 - s.X1);
  const long double dy = Held(s.Y2 - s.Y1);
  const long double det = dv * dx - du * dy;
  if (det == 0)
    return;
  const long double t = Held((du * (s.Y1 - ey1) - dv * (s.X1 - ex1)) / det);
  if (t < 0 || t > 1)
    return;
  const long double x = Held(static_cast<long double>(Round(s.X1 + t * dx)));
  const long double y = Held(static_cast<long double>(Round(s.Y1 + t * dy)));
  if (end == TSegmentEnd::First) {
    s.X1 = x;
    s.Y1 = y;
  } else {
    s.X2 = x;
    s.Y2 = y;
  }
}

// Grid lines are the multiples of the module from the first one near the area's start while
// they lie before its end. The walk follows the lines one module apart; where several lines
// fall on one pixel, or many lie outside the area before it, it jumps (by doubling, then
// halving the jump) straight to the first line on a pixel past both the last one and the
// area's start. The columns drawn are those of the walk one module at a time, each drawn once
// (a second line on the same pixels changes nothing); a module far below one pixel, or too
// small to move a coordinate held as a 6-byte real at all, no longer costs a step per line or
// hangs.
template <typename ToScreen, typename Draw>
void WalkGridLines(long double start, long double end, long double modul, int64_t low, int64_t high,
                   ToScreen toScreen, Draw draw) {
  long double x = Held(static_cast<long double>(Round(start / modul)) * modul);
  while (x < end) {
    const int64_t s = toScreen(x);
    if (s >= high)
      return; // every later line lies further on
    if (low < s)
      draw(s);
    const int64_t past = std::max(s, low); // the next line to draw lies beyond this pixel
    const auto lineAt = [&](long double k) { return Held(x + k * modul); };
    const auto beyond = [&](long double k) {
      const long double v = lineAt(k);
      return v >= end || toScreen(v) > past;
    };
    if (beyond(1)) {
      x = lineAt(1);
      continue;
    }
    long double before = 1, after = 2;
    while (!beyond(after)) {
      before = after;
      after *= 2;
    }
    for (;;) {
      const long double mid = std::floor((before + after) / 2);
      if (mid <= before || mid >= after)
        break;
      (beyond(mid) ? after : before) = mid;
    }
    x = lineAt(after);
  }
}

} // namespace

void TCanvasWriter::DrawView(TCanvas* canvas, TPohled& pohled) {
  if (!Document || !canvas)
    return;
  Canvas = canvas;
  TCanvasLock lock(*Canvas);
  const TPassClip clip(*Canvas, FClipping);
  ClipToArea(pohled);
  FReach = 0;
  DrawGrid(pohled);
  DrawObrysy(pohled);
  DrawSpoje(pohled);
  DrawBody(pohled);
  NoteWholePass(pohled);
  DrawCenterCross(pohled);
}

// What DrawView draws, on a canvas that draws only on the rows top..bottom-1, of only the
// records that can draw there: those within `reach` pixels, if no record reaches further. The
// view is left as it is; FReach and FPenCarried tell what was drawn.
void TCanvasWriter::DrawBand(TCanvas& canvas, const TPohled& pohled, int32_t top, int32_t bottom,
                             int32_t reach) {
  if (!Document)
    return;
  Canvas = &canvas;
  TCanvasLock lock(*Canvas);
  const TPassClip clip(*Canvas, FClipping);
  ClipToArea(pohled);
  FReach = 0;
  FPenCarried = false;
  const TBoardBox box = PixelsBox(pohled, {pohled.ViewLeft, top, pohled.ViewRight, bottom}, reach);
  DrawGrid(pohled);
  DrawObrysyIn(pohled, box);
  DrawSpojeIn(pohled, box);
  DrawBodyIn(pohled, box);
  DrawCenterCross(pohled);
}

// The partial pass repaints the layers whose active object changed: the outlines, or the
// connections and then the points over their ends. Where the picture allows it, only what
// meets the pixels whose colour can have changed is repainted, clipped to them, which leaves
// every pixel as repainting the whole layers would.
void TCanvasWriter::DrawChanges(TCanvas* canvas, TPohled& pohled) {
  if (!Document || !canvas)
    return;
  Canvas = canvas;
  TCanvasLock lock(*Canvas);
  const TPassClip clip(*Canvas, FClipping);
  ClipToArea(pohled);
  FReach = 0;
  const bool spoje = pohled.SpojChanged;
  const bool body = pohled.BodChanged || pohled.SpojChanged;
  const bool obrysy = pohled.ObrysChanged || pohled.ObrysBodChanged;
  if (obrysy || !DrawChangesAround(pohled)) {
    if (obrysy)
      DrawObrysy(pohled);
    if (spoje)
      DrawSpoje(pohled);
    if (body)
      DrawBody(pohled); // points go again over the connections' ends
    if (obrysy)
      pohled.Painted.Known = false; // outlines now lie over connections and points
    else
      NoteLayers(pohled, spoje, body, true);
  } else {
    NoteLayers(pohled, spoje, body, false);
  }
  pohled.BodChanged = false;
  pohled.SpojChanged = false;
  pohled.ObrysBodChanged = false;
  pohled.ObrysChanged = false;
  DrawCenterCross(pohled);
}

namespace {
TPaintedState::TView ViewOf(const TPohled& p) {
  return {p.CenterX,   p.CenterY,    p.ScreenCenterX, p.ScreenCenterY, p.ViewLeft,  p.ViewTop,
          p.ViewRight, p.ViewBottom, p.Zoom,          p.BaseUnit,      p.PointMode, p.EditMode};
}

bool SameView(const TPohled& p, const TPaintedState& s) {
  return s.View == ViewOf(p);
}
} // namespace

// After a full pass every record is drawn as the view now shows it.
void TCanvasWriter::NoteWholePass(TPohled& p) {
  TPaintedState& s = p.Painted;
  s.Known = true;
  s.View = ViewOf(p);
  s.Reach = FReach;
  s.Stale.clear();
  const TPixelMap map(p);
  s.ActiveSpoj = SpojPixels(map, p, p.ActiveSpoj);
  s.ActiveSpojRecord = p.ActiveSpoj;
  s.ActiveBod = BodPixels(map, p.ActiveBod);
}

// Repainting the connections and the points over whatever the canvas held leaves a picture
// that repainting them again only changes where colours changed: as good as a full pass for
// the partial passes after it. Repainting the points alone is, if the picture was known.
void TCanvasWriter::NoteLayers(TPohled& p, bool spoje, bool body, bool whole) {
  TPaintedState& s = p.Painted;
  if (whole && spoje && body && p.EditMode == EditSpoje) {
    NoteWholePass(p);
    return;
  }
  if (!s.Known || !SameView(p, s)) {
    s.Known = false;
    return;
  }
  const TPixelMap map(p);
  if (spoje) {
    s.ActiveSpoj = SpojPixels(map, p, p.ActiveSpoj);
    s.ActiveSpojRecord = p.ActiveSpoj;
    s.Stale.clear(); // the connections were drawn over them
  } else if (body) {
    s.AddStale(s.ActiveBod);
  }
  if (body)
    s.ActiveBod = BodPixels(map, p.ActiveBod);
  s.Reach = std::max(s.Reach, FReach);
}

// Clipped repaints. Round each connection that changed colour, only the tail of the list from
// it on is repainted: elsewhere there the pixels are as the whole layer leaves them, so the tail
// leaves them so too. Where another changed connection earlier in the list lies in that area,
// its own repaint comes later and covers it, tail and all. Round the points that changed colour
// everything is repainted, last, since a point's old marker may lie over connections from
// anywhere in the list.
bool TCanvasWriter::DrawChangesAround(TPohled& p) {
  const TPaintedState& s = p.Painted;
  if (!RepaintAround || !Canvas->CanClip() || !s.Known || p.EditMode != EditSpoje ||
      !SameView(p, s))
    return false;
  if (!p.SpojChanged && !p.BodChanged)
    return true; // nothing to repaint
  const TPixelMap map(p);
  // Wide tracks reach beyond the drawing area by half their width.
  const int64_t reach = std::min<int64_t>(s.Reach, MaxPenWidth);
  const TPixelBox area{p.ViewLeft - reach - 1, p.ViewTop - reach - 1, p.ViewRight + reach + 1,
                       p.ViewBottom + reach + 1};

  // What to repaint of the connections in a box of pixels: those that draw there, in list order
  // with their ranks; of them only the changed connection and the ones after it, when the
  // changed one is among the candidates the index gives (whether or not it draws there: the
  // tail repainted over pixels that are already right leaves them right). The ranks are weighed
  // before the records are read: round a changed connection near the end of the list most of
  // what lies there is skipped.
  using TRanked = std::vector<std::pair<int64_t, const TSpoj*>>;
  struct TRepaint {
    TPixelBox Pixels;
    TRanked Spoje;
    int64_t From; // the rank of the changed connection; -1 when not known
  };
  const auto repaintOf = [&](const TPixelBox& pixels, const TSpoj* changed) {
    TRepaint r{pixels, {}, -1};
    if (!p.SpojChanged || pixels.IsEmpty())
      return r;
    TRanked candidates;
    Document->GetIndex().VisitSpoje(PixelsBox(p, pixels, static_cast<int32_t>(reach)),
                                    [&](const TSpoj* spoj, int64_t rank) {
                                      candidates.emplace_back(rank, spoj);
                                      if (changed && spoj == changed)
                                        r.From = rank;
                                    });
    for (const auto& [rank, spoj] : candidates)
      if (rank >= r.From && !SpojPixels(map, p, spoj).Box().Within(pixels).IsEmpty())
        r.Spoje.emplace_back(rank, spoj);
    std::sort(r.Spoje.begin(), r.Spoje.end());
    return r;
  };
  std::vector<TRepaint> repaints;
  // A long track is repainted piece by piece along its line: its box may hold most of the
  // board, its pixels lie near the line.
  constexpr int64_t PieceLength = 48, MostPieces = 16;
  const auto round = [&](const TPixelTrack& track, const TSpoj* changed) {
    for (const TPixelBox& piece : track.Pieces(area, PieceLength, MostPieces))
      repaints.push_back(repaintOf(piece, changed));
  };
  if (p.SpojChanged) {
    if (!s.ActiveSpoj.IsEmpty())
      round(s.ActiveSpoj, s.ActiveSpojRecord);
    if (p.ActiveSpoj && p.ActiveSpoj != s.ActiveSpojRecord)
      round(SpojPixels(map, p, p.ActiveSpoj), p.ActiveSpoj);
  }
  std::sort(repaints.begin(), repaints.end(),
            [](const TRepaint& a, const TRepaint& b) { return a.From > b.From; });
  // The point drawn active before and the one active now, each on its own: the box of both
  // may span much of the view.
  const TPixelBox oldBod = s.ActiveBod.Within(area);
  const TPixelBox newBod = BodPixels(map, p.ActiveBod).Within(area);
  if (!oldBod.IsEmpty())
    repaints.push_back(repaintOf(oldBod, nullptr));
  if (!newBod.IsEmpty() && !(newBod == oldBod))
    repaints.push_back(repaintOf(newBod, nullptr));
  if (p.SpojChanged)
    for (const TPixelBox& stale : s.Stale)
      if (const TPixelBox pixels = stale.Within(area); !pixels.IsEmpty())
        repaints.push_back(repaintOf(pixels, nullptr));

  // A connection of negative thickness is drawn with the pen the one before it left, which
  // only the whole layer knows.
  for (const TRepaint& r : repaints)
    for (const auto& [rank, spoj] : r.Spoje)
      if (map.Len(TPixelMap::Exact(spoj->Thickness)) < 0)
        return false;
  for (const TRepaint& r : repaints) {
    ClipToAreaAnd(p, r.Pixels);
    Canvas->SetPenColor(TavlinColors::Black);
    for (const auto& [rank, spoj] : r.Spoje)
      DrawOneSpoj(map, p, spoj);
    Canvas->SetPenWidth(1);
    Document->GetIndex().ForBodyIn(PixelsBox(p, r.Pixels, static_cast<int32_t>(reach)),
                                   [&](const TBod* bod) {
                                     if (!BodPixels(map, bod).Within(r.Pixels).IsEmpty())
                                       DrawOneBod(map, p, bod);
                                   });
    ClipToArea(p);
  }
  return true;
}

void TCanvasWriter::ClipToArea(const TPohled& p) {
  if (FClipping)
    Canvas->SetClip(p.ViewLeft, p.ViewTop, p.ViewRight + 1, p.ViewBottom + 1);
}

// The pixels, held within the drawing area (and so within int).
void TCanvasWriter::ClipToAreaAnd(const TPohled& p, const TPixelBox& pixels) {
  const TPixelBox c = pixels.Within({p.ViewLeft, p.ViewTop, p.ViewRight, p.ViewBottom});
  if (c.IsEmpty())
    Canvas->SetClip(p.ViewLeft, p.ViewTop, p.ViewLeft, p.ViewTop);
  else
    Canvas->SetClip(static_cast<int>(c.Left), static_cast<int>(c.Top),
                    static_cast<int>(c.Right + 1), static_cast<int>(c.Bottom + 1));
}

// Pads and tracks beyond the drawing area reach into it by their radius or half their pen.
int32_t TCanvasWriter::DocumentReach(const TPohled& p) const {
  if (!Document)
    return 0;
  const long double pad = FSizes.LargestPad(*Document);
  const long double thickness = FSizes.LargestThickness(*Document);
  const auto pixels = [&](long double length) {
    return BoardToScreenLen(p, std::min(length, 0x1p60L));
  };
  const int64_t reach = std::max(pixels(pad) + 1, std::min(pixels(thickness), MaxPenWidth) / 2 + 2);
  return static_cast<int32_t>(std::clamp<int64_t>(reach, 0, INT32_MAX / 4));
}

// A connection draws within its ends' box widened by half its pen and the round ends; a point
// within its circle or its marker, whichever is larger.
TPixelTrack TCanvasWriter::SpojPixels(const TPixelMap& map, const TPohled& p,
                                      const TSpoj* spoj) const {
  if (!spoj || !spoj->Bod1 || !spoj->Bod2)
    return {};
  using M = TPixelMap;
  const int64_t x1 = map.X(M::Exact(spoj->Bod1->X)), x2 = map.X(M::Exact(spoj->Bod2->X));
  const int64_t y1 = map.Y(M::Exact(spoj->Bod1->Y)), y2 = map.Y(M::Exact(spoj->Bod2->Y));
  // A negative width keeps the pen of the connection drawn before, no wider than any drawn.
  const int64_t width = PenWidthFor(map.Len(M::Exact(spoj->Thickness)));
  const int64_t pad =
      (width < 0 ? std::max(p.Painted.Reach, FReach) : std::max<int64_t>(width, 1) / 2) + 2;
  return {x1, y1, x2, y2, pad};
}

TPixelBox TCanvasWriter::BodPixels(const TPixelMap& map, const TBod* bod) const {
  if (!bod)
    return {};
  const int64_t x = map.X(TPixelMap::Exact(bod->X)), y = map.Y(TPixelMap::Exact(bod->Y));
  const int64_t r = map.Len(TPixelMap::Exact(bod->HoleOut));
  const int64_t pad = std::max<int64_t>(r < 0 ? -r : r, 5) + 2;
  return {x - pad, y - pad, x + pad, y + pad};
}

// A module of 0 shows no grid; nor does a negative one, whose walk would never end.
void TCanvasWriter::DrawGrid(const TPohled& p) {
  const long double modul = p.Modul;
  if (!Canvas || !p.GridVisible || !(modul > 0))
    return;
  Canvas->SetPenColor(TavlinColors::GridGrey);
  Canvas->SetPenWidth(1);
  const TPixelMap map(p);
  WalkGridLines(
      ScreenToBoardX(p, p.ViewLeft), ScreenToBoardX(p, p.ViewRight), modul, p.ViewLeft, p.ViewRight,
      [&](long double x) { return map.X(x); },
      [&](int64_t sx) {
        Canvas->MoveTo(static_cast<int>(sx), p.ViewTop);
        Canvas->LineTo(static_cast<int>(sx), p.ViewBottom);
      });
  WalkGridLines(
      ScreenToBoardY(p, p.ViewTop), ScreenToBoardY(p, p.ViewBottom), modul, p.ViewTop, p.ViewBottom,
      [&](long double y) { return map.Y(y); },
      [&](int64_t sy) {
        Canvas->MoveTo(p.ViewLeft, static_cast<int>(sy));
        Canvas->LineTo(p.ViewRight, static_cast<int>(sy));
      });
}

// The part of the board whose records can draw on the view's area: anything that maps four
// pixels or more beyond an edge stays beyond it whatever the rounding. The conversion to the
// board truncates and rounds the centre, which three units more cover, and a hair relative to
// the numbers covers the rounding of the arithmetic on them.
TBoardBox TCanvasWriter::ViewBox(const TPohled& p) const {
  return PixelsBox(p, {p.ViewLeft, p.ViewTop, p.ViewRight, p.ViewBottom}, 0);
}

// Records whose lines or centres lie `reach` pixels beyond the pixels can still draw on them.
TBoardBox TCanvasWriter::PixelsBox(const TPohled& p, const TPixelBox& pixels, int32_t reach) const {
  const auto pixel = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
  };
  const long double margin = ScreenToBoardLen(p, 4 + reach) + 3;
  const long double x1 = ScreenToBoardX(p, pixel(pixels.Left));
  const long double x2 = ScreenToBoardX(p, pixel(pixels.Right));
  const long double y1 = ScreenToBoardY(p, pixel(pixels.Top));
  const long double y2 = ScreenToBoardY(p, pixel(pixels.Bottom));
  const long double left = std::min(x1, x2), right = std::max(x1, x2);
  const long double top = std::min(y1, y2), bottom = std::max(y1, y2);
  const long double hair = (std::fabs(left) + std::fabs(right) + std::fabs(top) +
                            std::fabs(bottom) + std::fabs(static_cast<long double>(p.CenterX)) +
                            std::fabs(static_cast<long double>(p.CenterY)) + margin) *
                           0x1p-50L;
  return TBoardBox::Around(left - margin - hair, top - margin - hair, right + margin + hair,
                           bottom + margin + hair);
}

void TCanvasWriter::DrawObrysy(const TPohled& p) {
  DrawObrysyIn(p, ViewBox(p));
}

void TCanvasWriter::DrawObrysyIn(const TPohled& p, const TBoardBox& box) {
  if (!Document || !Canvas)
    return;
  Canvas->SetPenStyle(TPenStyle::psDot);
  Document->GetIndex().ForObrysyIn(box, [&](const TObrys* o) {
    if (o == p.ActiveObrys)
      Canvas->SetPenColor(TavlinColors::Red); // even when its group is marked
    else if (o->Skupina && IsMarked(o->Skupina->Flags))
      Canvas->SetPenColor(TavlinColors::Magenta);
    else
      Canvas->SetPenColor(IsHighlighted(o->Skupina) ? TavlinColors::Highlight : TavlinColors::Blue);
    DrawObrys(p, o);
  });
  Canvas->SetPenStyle(TPenStyle::psSolid);
}

// The highlighted group's content is all that lies in it or in a group below it.
bool TCanvasWriter::IsHighlighted(const TSkupina* skupina) const {
  if (!Highlighted)
    return false;
  for (const TSkupina* g = skupina; g; g = g->Parent)
    if (g == Highlighted)
      return true;
  return false;
}

// An outline of one vertex draws a segment from the vertex to itself.
void TCanvasWriter::DrawObrys(const TPohled& p, const TObrys* obrys) {
  if (!Canvas || !obrys)
    return;
  Canvas->SetPenWidth(1);
  const TObrysBod* first = obrys->FirstBod;
  if (!first)
    return;
  for (const TObrysBod* v = first; v; v = v->Next) {
    const TObrysBod* to = v->Next ? v->Next : first; // the last vertex closes the polygon
    DrawLine(p, v->X, v->Y, to->X, to->Y);
    if (p.EditMode == EditObrysy)
      DrawObrysBodMarker(p, v);
  }
}

void TCanvasWriter::DrawObrysBodMarker(const TPohled& p, const TObrysBod* vertex) {
  if (!Canvas || !vertex)
    return;
  const int64_t sx = BoardToScreenX(p, vertex->X);
  const int64_t sy = BoardToScreenY(p, vertex->Y);
  const bool active = vertex == p.ActiveObrysBod;
  Canvas->SetBrushColor(active ? TavlinColors::Lime : TavlinColors::Green);
  if (p.PointMode == PointAll || (p.PointMode == PointOne && active))
    DrawMarker(sx, sy, 5, p);
}

void TCanvasWriter::DrawSpoje(const TPohled& p) {
  DrawSpojeIn(p, FClipping ? PixelsBox(p, {p.ViewLeft, p.ViewTop, p.ViewRight, p.ViewBottom},
                                       DocumentReach(p))
                           : ViewBox(p));
}

void TCanvasWriter::DrawSpojeIn(const TPohled& p, const TBoardBox& box) {
  if (!Document || !Canvas)
    return;
  Canvas->SetPenColor(TavlinColors::Black);
  const TPixelMap map(p);
  Document->GetIndex().ForSpojeIn(box, [&](const TSpoj* s) { DrawOneSpoj(map, p, s); });
}

void TCanvasWriter::DrawOneSpoj(const TPixelMap& map, const TPohled& p, const TSpoj* s) {
  if (IsMarked(s->Flags))
    Canvas->SetPenColor(TavlinColors::Pink); // the mark wins over active
  else if (s == p.ActiveSpoj)
    Canvas->SetPenColor(TavlinColors::Red);
  else
    Canvas->SetPenColor(Highlighted && s->Bod1 && s->Bod2 && IsHighlighted(s->Bod1->Skupina) &&
                                IsHighlighted(s->Bod2->Skupina)
                            ? TavlinColors::Highlight
                            : TavlinColors::Black);
  using M = TPixelMap;
  const int width = PenWidthFor(map.Len(M::Exact(s->Thickness)));
  FReach = std::max<int64_t>(FReach, width / 2 + 2);
  FPenCarried = FPenCarried || width < 0;
  Canvas->SetPenWidth(width);
  if (s->Bod1 && s->Bod2)
    DrawPixelLine(p, map.X(M::Exact(s->Bod1->X)), map.Y(M::Exact(s->Bod1->Y)),
                  map.X(M::Exact(s->Bod2->X)), map.Y(M::Exact(s->Bod2->Y)));
}

void TCanvasWriter::DrawBody(const TPohled& p) {
  DrawBodyIn(p, FClipping ? PixelsBox(p, {p.ViewLeft, p.ViewTop, p.ViewRight, p.ViewBottom},
                                      DocumentReach(p))
                          : ViewBox(p));
}

void TCanvasWriter::DrawBodyIn(const TPohled& p, const TBoardBox& box) {
  if (!Document || !Canvas)
    return;
  Canvas->SetPenWidth(1);
  const TPixelMap map(p);
  Document->GetIndex().ForBodyIn(box, [&](const TBod* b) { DrawOneBod(map, p, b); });
}

void TCanvasWriter::DrawOneBod(const TPixelMap& map, const TPohled& p, const TBod* b) {
  const int64_t sx = map.X(TPixelMap::Exact(b->X));
  const int64_t sy = map.Y(TPixelMap::Exact(b->Y));
  TColor color = b == p.ActiveBod            ? TavlinColors::Red
                 : IsHighlighted(b->Skupina) ? TavlinColors::Highlight
                                             : TavlinColors::Black;
  if (IsMarked(b->Flags))
    color = TavlinColors::Pink; // the mark wins over active
  Canvas->SetBrushColor(color);
  Canvas->SetPenColor(color);
  DrawBodCircle(p, sx, sy, map.Len(TPixelMap::Exact(b->HoleOut)));
  if (p.EditMode == EditSpoje)
    DrawBodMarker(p, sx, sy, b);
}

// A circle that touches or crosses the edge of the drawing area is not drawn at all.
void TCanvasWriter::DrawBodCircle(const TPohled& p, int64_t x, int64_t y, int64_t r) {
  if (!Canvas)
    return;
  if (FClipping)
    return DrawClippedBodCircle(p, x, y, r);
  const int64_t x1 = x - r, x2 = x + r, y1 = y - r, y2 = y + r;
  const auto insideX = [&](int64_t v) { return p.ViewLeft < v && v < p.ViewRight; };
  const auto insideY = [&](int64_t v) { return p.ViewTop < v && v < p.ViewBottom; };
  if (insideX(x1) && insideX(x2) && insideY(y1) && insideY(y2)) {
    FReach = std::max<int64_t>(FReach, (r < 0 ? -r : r) + 1);
    Canvas->Ellipse(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                    static_cast<int>(y2));
  }
}

// On a canvas clipped to the drawing area a circle partly inside is drawn, cut at the edges.
// One too big for the painter's ellipse is filled row by row, with the rows the area shows.
void TCanvasWriter::DrawClippedBodCircle(const TPohled& p, int64_t x, int64_t y, int64_t r) {
  const int64_t a = r < 0 ? -r : r;
  const int64_t left = x - a, right = x + a, top = y - a, bottom = y + a;
  // The ellipse covers left..right-1 and top..bottom-1.
  if (right <= p.ViewLeft || left > p.ViewRight || bottom <= p.ViewTop || top > p.ViewBottom)
    return;
  FReach = std::max<int64_t>(FReach, a + 1);
  if (std::max({-left, right, -top, bottom}) < LargestEllipse) {
    Canvas->Ellipse(static_cast<int>(x - r), static_cast<int>(y - r), static_cast<int>(x + r),
                    static_cast<int>(y + r));
    return;
  }
  const long double radius = static_cast<long double>(a);
  const int64_t firstRow = std::max<int64_t>(top, p.ViewTop);
  const int64_t lastRow = std::min<int64_t>(bottom - 1, p.ViewBottom);
  for (int64_t row = firstRow; row <= lastRow; ++row) {
    const long double dy = static_cast<long double>(row) + 0.5L - static_cast<long double>(y);
    const long double h = radius * radius - dy * dy;
    if (h < 0)
      continue;
    const long double w = std::sqrt(h);
    const long double cx = static_cast<long double>(x) - 0.5L;
    const int64_t from =
        std::max<int64_t>(p.ViewLeft, static_cast<int64_t>(std::ceil(std::max(cx - w, -0x1p62L))));
    const int64_t to =
        std::min<int64_t>(p.ViewRight, static_cast<int64_t>(std::floor(std::min(cx + w, 0x1p62L))));
    if (from <= to)
      Canvas->Rectangle(static_cast<int>(from), static_cast<int>(row), static_cast<int>(to + 1),
                        static_cast<int>(row + 1));
  }
}

void TCanvasWriter::DrawBodMarker(const TPohled& p, int64_t x, int64_t y, const TBod* bod) {
  if (!Canvas)
    return;
  const bool active = bod && bod == p.ActiveBod;
  Canvas->SetBrushColor(active ? TavlinColors::Lime : TavlinColors::Green);
  if (p.PointMode == PointAll || (p.PointMode == PointOne && active))
    DrawMarker(x, y, 5, p);
}

// A marker whose frame touches the edge of the drawing area is still drawn.
void TCanvasWriter::DrawMarker(int64_t x, int64_t y, int64_t half, const TPohled& p) {
  if (!Canvas)
    return;
  const auto insideX = [&](int64_t v) { return p.ViewLeft <= v && v <= p.ViewRight; };
  const auto insideY = [&](int64_t v) { return p.ViewTop <= v && v <= p.ViewBottom; };
  // On a clipped canvas a marker partly inside is drawn too, as the circle under it is; the
  // frame covers x - half .. x + half - 1.
  const bool meets = x + half > p.ViewLeft && x - half <= p.ViewRight && y + half > p.ViewTop &&
                     y - half <= p.ViewBottom && std::abs(x) < LargestEllipse &&
                     std::abs(y) < LargestEllipse;
  if (FClipping
          ? meets
          : insideX(x - half) && insideX(x + half) && insideY(y - half) && insideY(y + half)) {
    FReach = std::max<int64_t>(FReach, half + 1);
    Canvas->FrameRect(static_cast<int>(x - half), static_cast<int>(y - half),
                      static_cast<int>(x + half), static_cast<int>(y + half));
  }
}

void TCanvasWriter::DrawLine(const TPohled& p, long double x1, long double y1, long double x2,
                             long double y2) {
  const TPixelMap map(p);
  DrawPixelLine(p, map.X(x1), map.Y(y1), map.X(x2), map.Y(y2));
}

// On a canvas clipped to the drawing area the canvas cuts the line and its pen at the area's
// edges, exactly where the line lies; it is cut here only far beyond them, to keep to what the
// canvas takes, further than any pen reaches.
void TCanvasWriter::DrawPixelLine(const TPohled& p, int64_t px1, int64_t py1, int64_t px2,
                                  int64_t py2) {
  if (!Canvas)
    return;
  const int64_t spread = FClipping ? FarLine : 0;
  const int64_t left = p.ViewLeft - spread, top = p.ViewTop - spread;
  const int64_t right = p.ViewRight + spread, bottom = p.ViewBottom + spread;
  const auto within = [&](int64_t x, int64_t y) {
    return left <= x && x <= right && top <= y && y <= bottom;
  };
  if (within(px1, py1) && within(px2, py2)) {
    // Nothing to clip, and whole pixels of the drawing area are held as 6-byte reals exactly.
    Canvas->MoveTo(static_cast<int>(px1), static_cast<int>(py1));
    Canvas->LineTo(static_cast<int>(px2), static_cast<int>(py2));
    return;
  }
  TPixelSegment s;
  s.X1 = Held(static_cast<long double>(px1));
  s.X2 = Held(static_cast<long double>(px2));
  s.Y1 = Held(static_cast<long double>(py1));
  s.Y2 = Held(static_cast<long double>(py2));
  const long double l = left, t = top, r = right, b = bottom;
  using enum TSegmentEnd;
  if (s.Y1 < t)
    ClipToEdge(s, First, l, t, r, t);
  if (s.Y2 < t)
    ClipToEdge(s, Second, l, t, r, t);
  if (s.Y1 > b)
    ClipToEdge(s, First, l, b, r, b);
  if (s.Y2 > b)
    ClipToEdge(s, Second, l, b, r, b);
  if (s.X1 < l)
    ClipToEdge(s, First, l, t, l, b);
  if (s.X2 < l)
    ClipToEdge(s, Second, l, t, l, b);
  if (s.X1 > r)
    ClipToEdge(s, First, r, t, r, b);
  if (s.X2 > r)
    ClipToEdge(s, Second, r, t, r, b);
  const auto inside = [&](long double x, long double y) {
    return l <= x && x <= r && t <= y && y <= b;
  };
  if (!inside(s.X1, s.Y1) || !inside(s.X2, s.Y2))
    return;
  Canvas->MoveTo(static_cast<int>(Round(s.X1)), static_cast<int>(Round(s.Y1)));
  Canvas->LineTo(static_cast<int>(Round(s.X2)), static_cast<int>(Round(s.Y2)));
}

// The centre of the cross stays open; within 20 pixels of an edge nothing is drawn.
void TCanvasWriter::DrawCross(int64_t x, int64_t y, const TPohled& p) {
  if (!Canvas)
    return;
  if (!(x - 20 > p.ViewLeft && y - 20 > p.ViewTop && x + 20 < p.ViewRight && y + 20 < p.ViewBottom))
    return;
  const int cx = static_cast<int>(x), cy = static_cast<int>(y);
  Canvas->SetPenWidth(4);
  Canvas->SetPenColor(TavlinColors::Black);
  Canvas->MoveTo(cx - 20, cy);
  Canvas->LineTo(cx - 5, cy);
  Canvas->MoveTo(cx + 5, cy);
  Canvas->LineTo(cx + 20, cy);
  Canvas->MoveTo(cx, cy - 20);
  Canvas->LineTo(cx, cy - 5);
  Canvas->MoveTo(cx, cy + 5);
  Canvas->LineTo(cx, cy + 20);
  Canvas->SetPenWidth(1);
}

void TCanvasWriter::DrawCenterCross(const TPohled& p) {
  if (p.CenterCross)
    DrawCross(BoardToScreenX(p, p.CenterX), BoardToScreenY(p, p.CenterY), p);
}
