#include "editing/TObrysyTool.h"

#include "drawing/TPohled.h"
#include "model/TTavlin.h"

// A vertex of a marked outline is dragged, with the vertices of the other marked outlines if
// there are any.
void TObrysyTool::LeftDown(const TToolEvent& event) {
  TPohled& p = Pohled();
  TObrysBod* vertex = p.ActiveObrysBod;
  if (vertex && vertex->Obrys && (vertex->Obrys->Flags & MarkFlag)) {
    p.DragX = &vertex->X;
    p.DragY = &vertex->Y;
    p.DragObrysBod = vertex;
    if (MarkedMove().StartObrysy(Document(), vertex))
      return;
  }
  MarkAtPress(event);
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
