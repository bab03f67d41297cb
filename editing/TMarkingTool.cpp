#include "editing/TMarkingTool.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TavlinColors.h"
#include "platform/TCanvas.h"

#include <algorithm>
#include <cstdlib>

namespace {
// A rectangle dragged out less than this many pixels both across and down is a click.
constexpr int BandMinimum = 3;
} // namespace

// A press on one of several marked objects moves all of them and leaves the marks as they are
// until the release; only a press that comes to nothing more than a click marks then.
void TMarkingTool::PressLeft(const TToolEvent& event) {
  Finish(); // in case the release of an earlier press never came
  FPress = event;
  FMovedSincePress = false;
  if (Document())
    LeftDown(event);
  FBanding = Document() && NothingActive();
  FBandToX = event.X;
  FBandToY = event.Y;
}

// A left press that holds something to drag opens the drag's step, up to the release. So does
// the press after the space key, which drags the new point.
void TMarkingTool::AfterPressLeft(const TToolEvent&) {
  BeginDragStep();
}

void TMarkingTool::BeginDragStep() {
  if (FDragStep.IsOpen())
    return;
  const char* label = nullptr;
  if (FMarkedMove.IsActive())
    label = "přesun označených";
  else if (Pohled().DragObrysBod)
    label = "přesun vrcholu obrysu";
  else if (Pohled().DragX || Pohled().DragY)
    label = "přesun bodu";
  if (label)
    FDragStep.Begin(Document(), label);
}

// The rectangle being dragged out follows the mouse over the picture as it is; otherwise the
// marked objects move together, or the one record held. The marked objects stay put until the
// mouse leaves the pixel of the press, so that a click on one of them moves nothing.
bool TMarkingTool::Move(const TToolEvent& event) {
  if (!event.LeftHeld())
    return false;
  if (event.X != FPress.X || event.Y != FPress.Y)
    FMovedSincePress = true;
  if (FBanding) {
    FBandToX = event.X;
    FBandToY = event.Y;
    Host().OverlayChanged();
    return true;
  }
  if (!FMarkedMove.IsActive())
    Writer().DragTo(Pohled(), event.X, event.Y);
  else if (FMovedSincePress)
    FMarkedMove.DragTo(Writer(), Pohled(), event.X, event.Y);
  // What is under the mouse changes as it moves, while the view is held and draws no hover.
  Host().RepaintView();
  return true;
}

bool TMarkingTool::Release(const TToolEvent& event) {
  if (event.LeftHeld())
    return false;
  EndLeftDrag();
  return true;
}

// A rectangle marks what it holds, unless it is so small that it was a click; a press on one of
// several marked objects that never moved was a click too, and marks as a press elsewhere
// does. The drag's step ends here.
void TMarkingTool::EndLeftDrag() {
  if (FBanding) {
    FBanding = false;
    if (std::abs(FBandToX - FPress.X) >= BandMinimum ||
        std::abs(FBandToY - FPress.Y) >= BandMinimum)
      Writer().MarkInside(Pohled(), FPress.X, FPress.Y, FBandToX, FBandToY);
    Host().OverlayChanged();
  }
  if (FMarkedMove.IsActive()) {
    FMarkedMove.Stop();
    if (!FMovedSincePress)
      MarkAtPress(FPress);
  }
  FDragStep.End();
}

void TMarkingTool::Finish() {
  if (FBanding)
    Host().OverlayChanged();
  FBanding = false;
  FMarkedMove.Stop();
  FDragStep.End();
}

// The dragged records go back where they were; the button, still held, drags nothing more.
bool TMarkingTool::Cancel() {
  if (!FBanding && !FDragStep.IsOpen())
    return false;
  if (FBanding)
    Host().OverlayChanged();
  FBanding = false;
  FMarkedMove.Stop();
  FDragStep.Abort();
  TPohled& p = Pohled();
  p.DragX = nullptr;
  p.DragY = nullptr;
  p.DragBod = nullptr;
  p.DragObrysBod = nullptr;
  Host().RepaintView();
  return true;
}

void TMarkingTool::DeleteKey() {
  if (!Document())
    return;
  {
    TEditStep step(Document(), "smazání označených");
    Writer().DeleteMarked(Pohled());
  }
  Host().RepaintView();
}

// Dotted, one pixel wide, over every pixel of the rectangle's edges.
void TMarkingTool::DrawOverlay(TCanvas& canvas) const {
  if (!FBanding)
    return;
  canvas.SetPenStyle(TPenStyle::psDot);
  canvas.SetPenColor(TavlinColors::Black);
  const int32_t left = std::min(FPress.X, FBandToX), right = std::max(FPress.X, FBandToX);
  const int32_t top = std::min(FPress.Y, FBandToY), bottom = std::max(FPress.Y, FBandToY);
  // Each side stops short of the corner where the next one starts.
  canvas.MoveTo(left, top);
  canvas.LineTo(right, top);
  canvas.LineTo(right, bottom);
  canvas.LineTo(left, bottom);
  canvas.LineTo(left, top);
}
