#include "editing/TSpojeTool.h"

#include "drawing/TCanvasWriter.h"
#include "model/TTavlin.h"

// A press on a point drags it: an unmarked one is marked by the press and moves at once with
// the drag that follows. A press on one of several marked points moves all of them and leaves
// the marks as they are until the release.
void TSpojeTool::LeftDown(const TToolEvent& event) {
  TPohled& p = Pohled();
  TBod* bod = p.ActiveBod;
  if (!bod) {
    MarkAtPress(event);
    return;
  }
  const bool marked = bod->Flags & MarkFlag;
  p.DragX = &bod->X;
  p.DragY = &bod->Y;
  p.DragBod = bod;
  if (marked && MarkedMove().StartBody(Document(), bod))
    return;
  MarkAtPress(event);
}

// With Shift or Ctrl the point and the connection under the mouse are added to the marks;
// without, they alone are marked, or the whole net of a connection that was marked already.
void TSpojeTool::MarkAtPress(const TToolEvent& press) {
  TTavlin* document = Document();
  if (!document)
    return;
  TBod* bod = Pohled().ActiveBod;
  TSpoj* spoj = Pohled().ActiveSpoj;
  if (press.AddsToMarks()) {
    document->MarkBod(bod);
    document->MarkSpoj(spoj);
  } else {
    document->MarkOnlyBod(bod);
    if (spoj && (spoj->Flags & MarkFlag))
      document->MarkNet(spoj);
    else
      document->MarkOnlySpoj(spoj);
  }
}

bool TSpojeTool::NothingActive() const {
  return !Pohled().ActiveBod && !Pohled().ActiveSpoj;
}

void TSpojeTool::SpaceBar() {
  TEditStep step(Document(), "přidání bodu");
  Writer().AddBodAtMouse(Pohled());
}

void TSpojeTool::InsertKey() {
  TEditStep step(Document(), "rozdělení spoje");
  Writer().SplitSpojAtMouse(Pohled());
}
