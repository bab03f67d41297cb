/*
 * Drags a group of marked records by remembering where each lay at the start and adding one common
 * offset to those positions. A Start method collects and sorts the records, then Take notes the
 * pressed record's position and registers as a listener of the document. MoveTo may then run any
 * number of times until Stop. Meanwhile the removal callbacks flag freed records, so that no move
 * touches them.
 */
#include "editing/TMarkedMove.h"

#include "drawing/TCanvasWriter.h"
#include "model/TTavlin.h"

#include <algorithm>
#include <functional>

namespace {
bool IsMarked(uint8_t flags) {
  return flags & MarkFlag;
}
} // namespace

bool TMarkedMove::StartBody(TTavlin* tavlin, TBod* pressed) {
  // Ends an earlier move first, so the listener is not registered twice; this happens even when
  // the new start is then refused.
  Stop();
  if (!tavlin || !pressed || !IsMarked(pressed->Flags))
    return false;
  std::vector<TOrigin<TBod>> body;
  for (TBod* b = tavlin->GetBody(); b; b = b->Next)
    if (IsMarked(b->Flags))
      body.push_back({b, b->X, b->Y});
  if (body.size() < 2)
    return false;
  SortByRecord(body);
  FBody = std::move(body);
  Take(tavlin, pressed->X, pressed->Y);
  return true;
}

bool TMarkedMove::StartObrysy(TTavlin* tavlin, TObrysBod* pressed) {
  Stop();
  if (!tavlin || !pressed || !pressed->Obrys || !IsMarked(pressed->Obrys->Flags))
    return false;
  std::vector<TOrigin<TObrysBod>> vertices;
  // Outlines are counted, not vertices: a single marked outline with four vertices is still
  // refused.
  int32_t marked = 0;
  for (TObrys* o = tavlin->GetObrysy(); o; o = o->Next) {
    if (!IsMarked(o->Flags))
      continue;
    ++marked;
    for (TObrysBod* v = o->FirstBod; v; v = v->Next)
      vertices.push_back({v, v->X, v->Y});
  }
  if (marked < 2)
    return false;
  SortByRecord(vertices);
  FVertices = std::move(vertices);
  Take(tavlin, pressed->X, pressed->Y);
  return true;
}

void TMarkedMove::Take(TTavlin* tavlin, Real48 x, Real48 y) {
  FFromX = x;
  FFromY = y;
  // Reached only after the checks of the Start methods, so a refused start leaves no listener
  // behind.
  tavlin->AddListener(this);
  FTavlin = tavlin;
}

void TMarkedMove::Stop() {
  if (FTavlin)
    FTavlin->RemoveListener(this);
  FTavlin = nullptr;
  FBody = {};
  FVertices = {};
}

// Every record lands where the pressed one's move would put it; the sum is narrowed to a
// 6-byte real as every coordinate is.
void TMarkedMove::MoveTo(long double x, long double y) {
  if (!FTavlin)
    return;
  // If the pressed point started at x 1000 and goes to 1250, dx is 250 and a point from 3000 lands
  // on 3250. Working from the start each time keeps rounding from adding up over a long drag.
  const long double dx = x - FFromX;
  const long double dy = y - FFromY;
  for (const TOrigin<TBod>& o : FBody)
    if (!o.Gone)
      FTavlin->MoveBod(o.Record, o.X + dx, o.Y + dy);
  for (const TOrigin<TObrysBod>& o : FVertices)
    if (!o.Gone)
      FTavlin->MoveObrysBod(o.Record, o.X + dx, o.Y + dy);
}

// std::less gives a total order even for pointers into unrelated allocations, which a plain < does
// not promise. Forget searches with the same order.
template <typename T> void TMarkedMove::SortByRecord(std::vector<TOrigin<T>>& origins) {
  std::sort(origins.begin(), origins.end(), [](const TOrigin<T>& a, const TOrigin<T>& b) {
    return std::less<const T*>()(a.Record, b.Record);
  });
}

template <typename T> void TMarkedMove::Forget(std::vector<TOrigin<T>>& origins, const T* record) {
  const auto at =
      std::lower_bound(origins.begin(), origins.end(), record, [](const TOrigin<T>& o, const T* r) {
        return std::less<const T*>()(o.Record, r);
      });
  // Flagged rather than erased, which keeps the order intact and GetCount() unchanged.
  if (at != origins.end() && at->Record == record)
    at->Gone = true;
}

void TMarkedMove::BodRemoving(TBod* bod) {
  Forget(FBody, bod);
}

void TMarkedMove::ObrysBodRemoving(TObrysBod* vertex) {
  Forget(FVertices, vertex);
}

void TMarkedMove::TavlinDestroying(TTavlin*) {
  FTavlin = nullptr; // nothing to unregister from any more
  FBody = {};
  FVertices = {};
}

// The pressed record goes where a drag of it alone would put it.
void TMarkedMove::DragTo(const TCanvasWriter& writer, const TPohled& pohled, int32_t x, int32_t y) {
  MoveTo(writer.SnapToModul(pohled, Real48(writer.ScreenToBoardX(pohled, x))),
         writer.SnapToModul(pohled, Real48(writer.ScreenToBoardY(pohled, y))));
}
