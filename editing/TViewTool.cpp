#include "editing/TViewTool.h"

#include "drawing/TCanvasWriter.h"

void TViewTool::PressLeft(const TToolEvent& event) {
  Writer().SetAnchor(Pohled(), event.X, event.Y);
  Pohled().Panning = true;
}

// A move with the left button held pans even when the press came while the view was held:
// from the anchor of the press before.
bool TViewTool::Move(const TToolEvent& event) {
  if (!event.LeftHeld())
    return false;
  Writer().PanTo(Pohled(), event.X, event.Y);
  Host().RepaintView();
  return true;
}
