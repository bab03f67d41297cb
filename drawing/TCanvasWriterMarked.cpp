// The edits of the marked objects: marking everything inside a rectangle dragged out on the
// screen, deleting the marked objects and moving them together.
//
// A rectangle holds what is drawn on its pixels, edges included: a point's centre is taken to
// the pixel the painting puts it on and compared with the rectangle there, so what the user
// sees inside is what gets marked, at every zoom. Only the records that the document's spatial
// index finds near the rectangle are looked at.

#include "drawing/TCanvasWriter.h"

#include "drawing/TPixelMap.h"
#include "model/TTavlin.h"
#include "model/TTavlinIndex.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool IsMarked(uint8_t flags) {
  return flags & MarkFlag;
}

// The marked records of a list, collected before any goes: deleting a point takes connections
// out of their list under a walk of it.
template <typename T> std::vector<T*> MarkedIn(T* head) {
  std::vector<T*> marked;
  for (T* r = head; r; r = r->Next)
    if (IsMarked(r->Flags))
      marked.push_back(r);
  return marked;
}

// A rectangle of pixels, edges included.
struct TPixelRect {
  int32_t Left, Top, Right, Bottom;

  static TPixelRect Spanning(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  }
  bool Holds(int64_t x, int64_t y) const {
    return Left <= x && x <= Right && Top <= y && y <= Bottom;
  }
};

// Everything drawn on the rectangle's pixels lies in this box: a pixel spans the board length
// of one pixel, the mapping to pixels rounds the board centre to whole units, and the numbers
// round relative to their size.
TBoardBox BoardBoxOf(const TCanvasWriter& w, const TPohled& p, const TPixelRect& rect) {
  const long double left = w.ScreenToBoardX(p, rect.Left), right = w.ScreenToBoardX(p, rect.Right);
  const long double top = w.ScreenToBoardY(p, rect.Top), bottom = w.ScreenToBoardY(p, rect.Bottom);
  const long double pixel = std::fabs(w.ScreenToBoardLen(p, 1));
  const long double hair = (std::fabs(left) + std::fabs(right) + std::fabs(top) +
                            std::fabs(bottom) + std::fabs(static_cast<long double>(p.CenterX)) +
                            std::fabs(static_cast<long double>(p.CenterY)) + pixel) *
                           0x1p-38L;
  const long double margin = pixel + 2 + hair;
  return TBoardBox::Around(left - margin, top - margin, right + margin, bottom + margin);
}

} // namespace

void TCanvasWriter::MarkInside(const TPohled& pohled, int32_t x1, int32_t y1, int32_t x2,
                               int32_t y2) {
  if (!Document)
    return;
  const TPixelRect rect = TPixelRect::Spanning(x1, y1, x2, y2);
  const TBoardBox box = BoardBoxOf(*this, pohled, rect);
  const TPixelMap map(pohled);
  const auto inside = [&](const auto* r) {
    return rect.Holds(map.X(TPixelMap::Exact(r->X)), map.Y(TPixelMap::Exact(r->Y)));
  };
  TTavlinIndex& index = Document->GetIndex();
  if (pohled.EditMode == EditSpoje) {
    index.VisitBody(box, [&](TBod* b, int64_t) {
      if (inside(b))
        Document->MarkBod(b);
    });
    index.VisitSpoje(box, [&](TSpoj* s, int64_t) {
      if (inside(s->Bod1) && inside(s->Bod2))
        Document->MarkSpoj(s);
    });
  } else if (pohled.EditMode == EditObrysy) {
    index.VisitObrysy(box, [&](TObrys* o, int64_t) {
      if (!o->FirstBod)
        return;
      for (const TObrysBod* v = o->FirstBod; v; v = v->Next)
        if (!inside(v))
          return;
      Document->MarkObrys(o);
    });
  }
}

// The marked records are collected first and deleted after, so that no walk runs over a list
// that is changing under it. Connections go before points: a point takes the connections
// still ending at it along, and a marked connection at a marked point must not be reached
// after that. The views' guards drop their references to whatever goes.
void TCanvasWriter::DeleteMarked(TPohled& pohled) {
  if (!Document)
    return;
  if (pohled.EditMode == EditSpoje) {
    const std::vector<TSpoj*> spoje = MarkedIn(Document->GetSpoje());
    const std::vector<TBod*> body = MarkedIn(Document->GetBody());
    for (TSpoj* s : spoje)
      Document->DeleteSpoj(s);
    for (TBod* b : body)
      Document->DeleteBod(b);
  } else if (pohled.EditMode == EditObrysy) {
    for (TObrys* o : MarkedIn(Document->GetObrysy()))
      Document->DeleteObrys(o);
  }
}
