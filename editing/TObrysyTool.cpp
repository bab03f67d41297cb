#include "editing/TObrysyTool.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TPohled.h"
#include "model/TTavlin.h"

#include <limits>

namespace {
constexpr int LeastVertices = 3;

int VertexCount(const TObrys* obrys) {
  int n = 0;
  for (const TObrysBod* v = obrys->FirstBod; v; v = v->Next)
    ++n;
  return n;
}

long double SquaredDistanceToEdge(const TObrysBod* a, const TObrysBod* b, long double x,
                                  long double y) {
  const long double ax = a->X, ay = a->Y, dx = b->X - ax, dy = b->Y - ay;
  const long double length = dx * dx + dy * dy;
  long double t = length > 0 ? ((x - ax) * dx + (y - ay) * dy) / length : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const long double ex = ax + t * dx - x, ey = ay + t * dy - y;
  return ex * ex + ey * ey;
}

// The vertex that starts the outline's edge nearest to (x, y); the last vertex starts the edge
// that closes the outline.
TObrysBod* EdgeNearest(const TObrys* obrys, long double x, long double y) {
  TObrysBod* best = nullptr;
  long double bestDistance = std::numeric_limits<long double>::infinity();
  for (TObrysBod* v = obrys->FirstBod; v; v = v->Next) {
    const long double d = SquaredDistanceToEdge(v, v->Next ? v->Next : obrys->FirstBod, x, y);
    if (d < bestDistance) {
      bestDistance = d;
      best = v;
    }
  }
  return best;
}
} // namespace

bool TObrysyTool::Key(const TToolEvent& event) {
  if (event.Key != TToolKey::Backspace)
    return TMarkingTool::Key(event);
  DeleteVertexAtMouse();
  return true;
}

// At the mouse, snapped, in the edge under the mouse.
void TObrysyTool::InsertKey() {
  TPohled& p = Pohled();
  if (!Document() || !p.ActiveObrys || !p.ActiveObrys->FirstBod)
    return;
  TObrysBod* after = EdgeNearest(p.ActiveObrys, p.MouseX, p.MouseY);
  TEditStep step(Document(), "nový vrchol obrysu");
  Document()->InsertObrysBodAfter(after, Writer().SnapToModul(p, p.MouseX),
                                  Writer().SnapToModul(p, p.MouseY));
}

void TObrysyTool::DeleteVertexAtMouse() {
  TObrysBod* vertex = Pohled().ActiveObrysBod;
  if (!Document() || !vertex || !vertex->Obrys)
    return;
  if (VertexCount(vertex->Obrys) <= LeastVertices) {
    Host().SetHint("Obrys musí mít aspoň tři vrcholy");
    return;
  }
  {
    TEditStep step(Document(), "smazání vrcholu obrysu");
    Document()->DeleteObrysBod(vertex);
  }
  Host().RepaintView();
}

// A press on a vertex drags it: the press marks the vertex's outline when it was not marked,
// and the drag that follows moves the vertex at once. A vertex of one of several marked
// outlines moves with the vertices of the others.
void TObrysyTool::LeftDown(const TToolEvent& event) {
  TPohled& p = Pohled();
  TObrysBod* vertex = p.ActiveObrysBod;
  if (!vertex || !vertex->Obrys) {
    MarkAtPress(event);
    return;
  }
  const bool marked = vertex->Obrys->Flags & MarkFlag;
  p.DragX = &vertex->X;
  p.DragY = &vertex->Y;
  p.DragObrysBod = vertex;
  if (marked && MarkedMove().StartObrysy(Document(), vertex))
    return;
  MarkAtPress(event);
  if (!(vertex->Obrys->Flags & MarkFlag))
    Document()->MarkOnlyObrys(vertex->Obrys);
}

// Only the outline under the mouse stays marked. A press on empty board with Shift or Ctrl
// keeps the marks, so that a rectangle dragged out from there adds to them.
void TObrysyTool::MarkAtPress(const TToolEvent& press) {
  if (!Document())
    return;
  if (!press.AddsToMarks() || !NothingActive())
    Document()->MarkOnlyObrys(Pohled().ActiveObrys);
}

bool TObrysyTool::NothingActive() const {
  return !Pohled().ActiveObrysBod && !Pohled().ActiveObrys;
}
