#include "editing/TRouteTool.h"

#include "drawing/TCanvasWriter.h"
#include "drawing/TavlinColors.h"
#include "editing/TEditStep.h"
#include "model/TTavlin.h"
#include "platform/TCanvas.h"

#include <algorithm>

namespace {
constexpr std::string_view StepLabel = "kreslení spoje";
} // namespace

TRouteTool::TRouteTool(TToolHost& host, const TNewObjects& newObjects)
    : TDrawingTool(host, newObjects) {}

TRouteTool::~TRouteTool() {
  Watch(nullptr);
}

void TRouteTool::Watch(TTavlin* tavlin) {
  if (tavlin == FWatched)
    return;
  if (FWatched)
    FWatched->RemoveListener(this);
  FWatched = tavlin;
  if (tavlin)
    tavlin->AddListener(this);
}

bool TRouteTool::Press(const TToolEvent& event) {
  if (event.Button != TToolButton::Left || !Document())
    return false;
  FMouse = event;
  FMouseKnown = true;
  if (!FRouting)
    Start(event);
  else if (event.Double)
    End();
  else
    Segment(event);
  Host().OverlayChanged();
  return true;
}

bool TRouteTool::Move(const TToolEvent& event) {
  FMouse = event;
  FMouseKnown = true;
  if (FRouting)
    Host().OverlayChanged();
  return false; // the view's hover feedback goes on as in its mode
}

// A route starts at the point under the mouse, or where a new pad will be made with the first
// segment: nothing changes before there is a segment.
void TRouteTool::Start(const TToolEvent& event) {
  TBod* at = Pohled().ActiveBod;
  FFrom = at ? TFrom{at, {at->X, at->Y}} : TFrom{nullptr, Snapped(event)};
  FRouting = true;
  FBefore.clear();
  Watch(Document());
  HintChanged();
}

TDrawingTool::TBoardXY TRouteTool::FromXY() const {
  return FFrom.Bod ? TBoardXY{FFrom.Bod->X, FFrom.Bod->Y} : FFrom.At;
}

// The point under the mouse wins over the grid.
TDrawingTool::TBoardXY TRouteTool::EndOfSegment(const TToolEvent& event) const {
  if (const TBod* at = Pohled().ActiveBod)
    return {at->X, at->Y};
  return SnappedFrom(FromXY(), event);
}

// The new pads go into the group of the point the route started from, unless a group is
// selected; the group is asked only when a pad is made.
void TRouteTool::Segment(const TToolEvent& event) {
  TBod* to = Pohled().ActiveBod;
  if (to && to == FFrom.Bod) {
    End(); // a click on the point the segment would start from ends the route
    return;
  }
  const TBoardXY at = EndOfSegment(event);
  if (!to && at == FromXY())
    return; // a segment of no length
  TTavlin& document = *Document();
  const TFrom before = FFrom;
  {
    TEditStep step(&document, StepLabel);
    TSkupina* skupina = nullptr;
    const auto group = [&] {
      if (!skupina)
        skupina = NewObjects().SkupinaFor(document, FFrom.Bod ? FFrom.Bod->Skupina : nullptr);
      return skupina;
    };
    TBod* from =
        FFrom.Bod ? FFrom.Bod : NewObjects().AddPad(document, group(), FFrom.At.X, FFrom.At.Y);
    TBod* end = to ? to : NewObjects().AddPad(document, group(), at.X, at.Y);
    TSpoj* spoj = document.AddSpoj(from, end);
    spoj->Thickness = NewObjects().TrackWidth;
    FFrom = {end, {end->X, end->Y}};
  }
  FBefore.push_back(before);
  FChangesAfterSegment = document.GetChangeCount();
  FindAgain(event);
  if (to)
    End();
}

// The last segment's step is taken back when nothing changed since it, which goes back to
// where the route stood before it (a route ended on a point goes on again).
bool TRouteTool::TakeBackSegment() {
  TTavlin* document = Document();
  if (FBefore.empty() || !document || document->GetChangeCount() != FChangesAfterSegment ||
      document->UndoLabel() != StepLabel)
    return false;
  FTakingBack = true;
  document->Undo();
  FTakingBack = false;
  FFrom = FBefore.back();
  FBefore.pop_back();
  FChangesAfterSegment = document->GetChangeCount();
  FRouting = true;
  Watch(document);
  HintChanged();
  Host().OverlayChanged();
  return true;
}

void TRouteTool::End() {
  FRouting = false;
  FFrom = {};
  Watch(nullptr);
  HintChanged();
  Host().OverlayChanged();
}

bool TRouteTool::Key(const TToolEvent& event) {
  switch (event.Key) {
  case TToolKey::Backspace:
    return TakeBackSegment() || FRouting;
  case TToolKey::Enter:
    if (!FRouting)
      return false;
    End();
    return true;
  case TToolKey::Escape:
    return Cancel();
  default:
    return false;
  }
}

// Only the segment under way goes: the segments made stay.
bool TRouteTool::Cancel() {
  if (!FRouting)
    return false;
  End();
  return true;
}

void TRouteTool::Finish() {
  if (FRouting)
    End();
  FBefore.clear();
}

void TRouteTool::BodRemoving(TBod* bod) {
  if (FTakingBack)
    return;
  if (bod == FFrom.Bod) {
    FRouting = false;
    FFrom = {};
    Host().OverlayChanged();
    HintChanged();
  }
  if (std::any_of(FBefore.begin(), FBefore.end(), [bod](const TFrom& f) { return f.Bod == bod; }))
    FBefore.clear();
}

void TRouteTool::TavlinDestroying(TTavlin*) {
  FWatched = nullptr;
  FRouting = false;
  FFrom = {};
  FBefore.clear();
}

// The track to be made, as wide as it will be drawn, from where the route stands to where the
// next click would end it.
void TRouteTool::DrawOverlay(TCanvas& canvas) const {
  if (!FRouting || !FMouseKnown)
    return;
  const TBoardXY from = FromXY();
  const TBoardXY to = EndOfSegment(FMouse);
  const int64_t width = Writer().BoardToScreenLen(Pohled(), NewObjects().TrackWidth);
  canvas.SetPenStyle(TPenStyle::psSolid);
  canvas.SetPenColor(TavlinColors::Blue);
  canvas.SetPenWidth(static_cast<int>(std::clamp<int64_t>(width, 1, 4096)));
  canvas.MoveTo(PixelX(from.X), PixelY(from.Y));
  canvas.LineTo(PixelX(to.X), PixelY(to.Y));
  canvas.SetPenWidth(1);
}

std::string TRouteTool::Hint() const {
  if (!FRouting)
    return "Spoj: klepněte na bod nebo do prázdna, odkud má vést; Esc: konec nástroje";
  return "Spoj: klepnutí ukončí úsek, na bodu i spoj; Shift: 45°, Backspace: zpět, Enter: konec";
}
