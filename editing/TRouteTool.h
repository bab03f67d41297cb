#pragma once

#include "editing/TDrawingTool.h"
#include "model/TTavlinListener.h"

#include <vector>

// The route tool (X): tracks of the chosen width from point to point. A click on a point starts
// the route there, a click on empty board at a new pad there (made with the first segment).
// Each further click ends a segment at the point under the mouse, which ends the route, or at a
// new pad, from which the route goes on. Every segment is one step ("kreslení spoje");
// Backspace takes the last one back, and a double click, Enter or Esc end the route. While
// routing, a line of the track's width follows the mouse to where the next click would end the
// segment: the point under the mouse, else the snapped position (Shift: 45 degrees).
class TRouteTool final : public TDrawingTool, private TTavlinListener {
public:
  TRouteTool(TToolHost& host, const TNewObjects& newObjects);
  ~TRouteTool() override;

  bool Press(const TToolEvent& event) override;
  bool Move(const TToolEvent& event) override;
  bool Key(const TToolEvent& event) override;
  bool Cancel() override;
  void Finish() override;
  void DrawOverlay(TCanvas& canvas) const override;
  std::string Hint() const override;

  bool IsRouting() const { return FRouting; }

private:
  // Where the route stands before a segment: at a point, or at a new pad still to be made.
  struct TFrom {
    TBod* Bod = nullptr;
    TBoardXY At;
  };

  void Start(const TToolEvent& event);
  void Segment(const TToolEvent& event);
  bool TakeBackSegment();
  void End();
  TBoardXY EndOfSegment(const TToolEvent& event) const;
  TBoardXY FromXY() const;
  void Watch(TTavlin* tavlin);

  void BodRemoving(TBod* bod) override;
  void TavlinDestroying(TTavlin* tavlin) override;

  bool FRouting = false;
  TFrom FFrom;
  // Where the route stood before each of its segments, for Backspace, which takes a segment
  // back only while the document changed in nothing since (its step is the last one).
  std::vector<TFrom> FBefore;
  uint64_t FChangesAfterSegment = 0;
  bool FTakingBack = false;
  TToolEvent FMouse;
  bool FMouseKnown = false;
  TTavlin* FWatched = nullptr;
};
