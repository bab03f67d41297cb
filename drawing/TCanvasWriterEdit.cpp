// The interactive half of the writer: the hit test run on every mouse move, dragging, panning
// and recentring, and the two keyboard edits.
//
// The hit test measures every object in board units, rounds each distance to a whole unit
// (halves to even) and takes an object only when that rounded distance is strictly below the
// best so far, which starts at the 10-pixel hit radius. So an object exactly at the radius is
// not found, and of objects at the same rounded distance the first in list order (the most
// recently added) wins. A point is also found anywhere inside its drawn circle, beyond the
// radius; the nearest centre still wins. Only the objects that the document's spatial index finds
// near the mouse are measured; they come in no particular order, but with their rank in the list,
// so that of equal distances the one first in the list still wins and the result is exactly that of
// a walk of the whole list. Each coordinate is widened from its 6-byte real once per record, and
// the square root is skipped for anything that cannot beat the best distance.

#include "drawing/TCanvasWriter.h"

#include "model/TTavlin.h"
#include "model/TTavlinIndex.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

struct TBoardPoint {
  long double X;
  long double Y;
};

// Rounded distances are compared with a best that only falls; an object at the best distance
// wins only over one that comes later in the list. Each object is taken only below its own
// limit, the hit radius or more.
class TNearest {
public:
  explicit TNearest(int64_t radius) : FRadius(radius) {}

  // Whether the distance from `to` to `from` of the object of list rank `rank` beats the best
  // so far and lies below the limit (the hit radius unless given); if so it becomes the new
  // best.
  bool Improves(TBoardPoint from, TBoardPoint to, int64_t rank) {
    return Improves(from, to, rank, FRadius);
  }
  bool Improves(TBoardPoint from, TBoardPoint to, int64_t rank, int64_t limit) {
    // A squared distance at or above bound^2 has a root at or above bound even after the
    // product is rounded, so it cannot round below bound and needs no root.
    const int64_t bound = FFound ? std::min(FBest + 1, limit) : limit;
    const long double dx = from.X - to.X;
    const long double dy = from.Y - to.Y;
    const long double squared = dx * dx + dy * dy;
    if (squared >= static_cast<long double>(bound) * static_cast<long double>(bound))
      return false;
    const int64_t d = Round(std::sqrt(squared));
    if (d >= limit || (FFound && (d > FBest || (d == FBest && rank >= FRank))))
      return false;
    FBest = d;
    FRank = rank;
    FFound = true;
    return true;
  }

private:
  int64_t FRadius;
  int64_t FBest = 0;
  int64_t FRank = 0;
  bool FFound = false;
};

// Where an object that the hit test can find may lie: within the hit radius of the mouse, with
// two units more for the rounding of the nearest point of a segment, and a hair relative to
// the size of the numbers for the rounding of the arithmetic.
TBoardBox Reach(TBoardPoint mouse, int64_t radius) {
  const long double r = static_cast<long double>(radius);
  const long double pad =
      r + 2 + (std::fabs(mouse.X) + std::fabs(mouse.Y) + std::fabs(r)) * 0x1p-40L;
  return TBoardBox::Around(mouse.X - pad, mouse.Y - pad, mouse.X + pad, mouse.Y + pad);
}

// The point of the segment a-b nearest to m: the foot of the perpendicular, held within the
// segment, its offsets from a rounded to whole board units. False for a segment of length 0,
// which is never hit.
bool NearestOnSegment(TBoardPoint a, TBoardPoint b, TBoardPoint m, TBoardPoint& nearest) {
  const long double dx = b.X - a.X;
  const long double dy = b.Y - a.Y;
  if (dx == 0 && dy == 0)
    return false;
  long double t = (dx * (m.X - a.X) + dy * (m.Y - a.Y)) / (dx * dx + dy * dy);
  if (t > 1)
    t = 1;
  if (t < 0)
    t = 0;
  nearest = {a.X + Round(t * dx), a.Y + Round(t * dy)};
  return true;
}

// A distance below this lies inside a pad's circle, its outline included: the radius rounded
// to whole units, one more, held within what the hit test's arithmetic takes.
int64_t PadLimit(long double holeOut) {
  const long double r = std::fabs(holeOut);
  return r < 0x1p52L ? Round(r) + 1 : int64_t{1} << 52;
}

TBoardPoint PositionOf(const TBod* b) {
  return {b->X, b->Y};
}

TBoardPoint PositionOf(const TObrysBod* v) {
  return {v->X, v->Y};
}

} // namespace

void TCanvasWriter::FindActive(TPohled& pohled, int32_t x, int32_t y) {
  // Board positions are held as 6-byte reals, as every board coordinate is.
  const Real48 bx = ScreenToBoardX(pohled, x);
  const Real48 by = ScreenToBoardY(pohled, y);
  pohled.ActiveBod = nullptr;
  pohled.ActiveSpoj = nullptr;
  pohled.ActiveObrysBod = nullptr;
  pohled.ActiveObrys = nullptr;
  pohled.ActiveSkupina = nullptr;
  if (pohled.EditMode == EditSpoje) {
    FindActiveBod(pohled, bx, by);
    FindActiveSpoj(pohled, bx, by);
  } else if (pohled.EditMode == EditObrysy) {
    FindActiveObrys(pohled, bx, by);
  }
  if (pohled.ActiveObrys)
    pohled.ActiveSkupina = pohled.ActiveObrys->Skupina;
  if (pohled.ActiveBod)
    pohled.ActiveSkupina = pohled.ActiveBod->Skupina;
}

// A point is found within the hit radius of its centre, and also anywhere inside its circle
// (HoleOut is its radius); of the points found the nearest centre wins.
void TCanvasWriter::FindActiveBod(TPohled& pohled, long double px, long double py) {
  TBod* const onEntry = pohled.ActiveBod;
  if (Document) {
    const TBoardPoint mouse{px, py};
    const int64_t radius = static_cast<int64_t>(ScreenToBoardLen(pohled, 10));
    const int64_t largest = LargestPadRadius();
    TNearest nearest(radius);
    Document->GetIndex().VisitBody(
        Reach(mouse, std::max(radius, largest)), [&](TBod* b, int64_t rank) {
          const int64_t inside = PadLimit(b->HoleOut);
          if (nearest.Improves(PositionOf(b), mouse, rank, std::max(radius, inside)))
            pohled.ActiveBod = b;
        });
  }
  pohled.BodChanged = pohled.ActiveBod != onEntry;
}

int64_t TCanvasWriter::LargestPadRadius() const {
  return PadLimit(FSizes.LargestPad(*Document));
}

void TCanvasWriter::FindActiveSpoj(TPohled& pohled, long double px, long double py) {
  TSpoj* const onEntry = pohled.ActiveSpoj;
  if (Document) {
    const TBoardPoint mouse{px, py};
    const int64_t radius = static_cast<int64_t>(ScreenToBoardLen(pohled, 10));
    TNearest nearest(radius);
    Document->GetIndex().VisitSpoje(Reach(mouse, radius), [&](TSpoj* s, int64_t rank) {
      TBoardPoint c;
      if (NearestOnSegment(PositionOf(s->Bod1), PositionOf(s->Bod2), mouse, c) &&
          nearest.Improves(c, mouse, rank))
        pohled.ActiveSpoj = s;
    });
  }
  pohled.SpojChanged = pohled.ActiveSpoj != onEntry;
}

// The nearest vertex and the nearest edge are searched independently and may lie on different
// outlines. Every outline is closed: its last vertex joins back to the first. The vertices of
// one outline are met in their list order, all with the outline's rank, so of two vertices at
// the same distance the earlier outline's wins, and within one outline the earlier vertex.
void TCanvasWriter::FindActiveObrys(TPohled& pohled, long double px, long double py) {
  TObrysBod* const vertexOnEntry = pohled.ActiveObrysBod;
  TObrys* const obrysOnEntry = pohled.ActiveObrys;
  if (Document) {
    const TBoardPoint mouse{px, py};
    const int64_t radius = static_cast<int64_t>(ScreenToBoardLen(pohled, 10));
    TNearest nearestVertex(radius);
    TNearest nearestEdge(radius);
    Document->GetIndex().VisitObrysy(Reach(mouse, radius), [&](TObrys* o, int64_t rank) {
      if (!o->FirstBod)
        return;
      const TBoardPoint first = PositionOf(o->FirstBod);
      TBoardPoint p = first;
      for (TObrysBod* v = o->FirstBod; v; v = v->Next) {
        if (nearestVertex.Improves(p, mouse, rank))
          pohled.ActiveObrysBod = v;
        const TBoardPoint q = v->Next ? PositionOf(v->Next) : first;
        TBoardPoint c;
        if (NearestOnSegment(p, q, mouse, c) && nearestEdge.Improves(c, mouse, rank))
          pohled.ActiveObrys = o;
        p = q;
      }
    });
  }
  pohled.ObrysChanged = pohled.ActiveObrys != obrysOnEntry;
  pohled.ObrysBodChanged = pohled.ActiveObrysBod != vertexOnEntry;
}

// Halves go to the even multiple of the module. A module of 0 (a record the work box never
// set up) has no grid to snap to, so the value stays as it is.
long double TCanvasWriter::SnapToModul(const TPohled& pohled, long double value) const {
  const long double modul = pohled.Modul;
  if (!pohled.Catch || modul == 0)
    return value;
  return Real48::RoundToPrecision(Round(value / modul) * modul);
}

void TCanvasWriter::DragTo(TPohled& pohled, int32_t x, int32_t y) {
  if (pohled.DragX)
    MoveDragged(pohled, pohled.DragX, SnapToModul(pohled, Real48(ScreenToBoardX(pohled, x))));
  if (pohled.DragY)
    MoveDragged(pohled, pohled.DragY, SnapToModul(pohled, Real48(ScreenToBoardY(pohled, y))));
}

// One coordinate of the dragged record takes the value; the other stays.
void TCanvasWriter::MoveDragged(TPohled& pohled, Real48* field, Real48 value) {
  const auto move = [&](auto* record, auto moveRecord) {
    if (!record || (field != &record->X && field != &record->Y))
      return false;
    const Real48 x = field == &record->X ? value : record->X;
    const Real48 y = field == &record->Y ? value : record->Y;
    if (Document)
      (Document->*moveRecord)(record, x, y);
    else
      *field = value;
    return true;
  };
  if (move(pohled.DragBod, &TTavlin::MoveBod) || move(pohled.DragObrysBod, &TTavlin::MoveObrysBod))
    return;
  // A coordinate whose record the view did not name: the record is looked for, so that the
  // move still goes through the document (its index and its undo history).
  if (Document) {
    for (TBod* b = Document->GetBody(); b; b = b->Next)
      if (move(b, &TTavlin::MoveBod))
        return;
    for (TObrys* o = Document->GetObrysy(); o; o = o->Next)
      for (TObrysBod* v = o->FirstBod; v; v = v->Next)
        if (move(v, &TTavlin::MoveObrysBod))
          return;
  }
  if (static_cast<long double>(*field) == static_cast<long double>(value))
    return;
  *field = value;
  if (Document)
    Document->CoordinatesChanged();
}

void TCanvasWriter::CenterAt(TPohled& pohled, int32_t x, int32_t y) {
  pohled.CenterX = ScreenToBoardX(pohled, x);
  pohled.CenterY = ScreenToBoardY(pohled, y);
}

void TCanvasWriter::SetMousePos(TPohled& pohled, int32_t x, int32_t y) {
  pohled.MouseX = ScreenToBoardX(pohled, x);
  pohled.MouseY = ScreenToBoardY(pohled, y);
}

void TCanvasWriter::SetAnchor(TPohled& pohled, int32_t x, int32_t y) {
  pohled.AnchorX = ScreenToBoardX(pohled, x);
  pohled.AnchorY = ScreenToBoardY(pohled, y);
}

// The board point grabbed by SetAnchor comes to lie under (x, y).
void TCanvasWriter::PanTo(TPohled& pohled, int32_t x, int32_t y) {
  const Real48 underX = ScreenToBoardX(pohled, x);
  pohled.CenterX = (pohled.CenterX - underX) + pohled.AnchorX;
  const Real48 underY = ScreenToBoardY(pohled, y);
  pohled.CenterY = (pohled.CenterY - underY) + pohled.AnchorY;
}

// The space key: a new point at the mouse, joined from the active point (or from a second new
// point on the same spot when none is active), and held for dragging.
void TCanvasWriter::AddBodAtMouse(TPohled& pohled) {
  if (!Document)
    return;
  TBod* from = pohled.ActiveBod;
  if (!from)
    from = Document->AddBod(pohled.ActiveSkupina, pohled.MouseX, pohled.MouseY, 0);
  TBod* const added = Document->AddBod(pohled.ActiveSkupina, pohled.MouseX, pohled.MouseY, 0);
  if (!added)
    return;
  Document->AddSpoj(from, added);
  pohled.DragX = &added->X;
  pohled.DragY = &added->Y;
  pohled.DragBod = added;
  pohled.DragObrysBod = nullptr;
}

// The Insert key. SplitSpoj clears ActiveSpoj through the reference when it removes it.
void TCanvasWriter::SplitSpojAtMouse(TPohled& pohled) {
  if (!Document)
    return;
  Document->SplitSpoj(pohled.ActiveSpoj, pohled.ActiveSkupina, pohled.MouseX, pohled.MouseY);
}
