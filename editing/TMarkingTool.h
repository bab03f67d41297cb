#pragma once

#include "editing/TEditStep.h"
#include "editing/TMarkedMove.h"
#include "editing/TModeTool.h"

// What the connection and outline modes share: a press marks what is under the mouse or takes
// a marked record to drag (with the other marked ones), a press on empty board drags out a
// rectangle that marks what it holds, and Delete deletes the marked objects. A drag is one
// step of the document's history, from the press to the release; Esc takes it back.
class TMarkingTool : public TModeTool {
public:
  using TModeTool::TModeTool;

  bool Move(const TToolEvent& event) override;
  bool Release(const TToolEvent& event) override;
  bool Cancel() override;
  void Finish() override;
  void DrawOverlay(TCanvas& canvas) const override;
  TToolCursor Cursor() const override { return TToolCursor::Cross; }

  bool IsBanding() const { return FBanding; }

protected:
  // The press of the mode on what the view found under the mouse: marks, or takes the drag.
  virtual void LeftDown(const TToolEvent& event) = 0;
  // The marks a press makes (a click on one of several marked objects makes them at release).
  virtual void MarkAtPress(const TToolEvent& press) = 0;
  // Nothing of the mode under the mouse: empty board, where a rectangle is dragged out.
  virtual bool NothingActive() const = 0;

  TMarkedMove& MarkedMove() { return FMarkedMove; }
  const TToolEvent& PressEvent() const { return FPress; }

private:
  void PressLeft(const TToolEvent& event) override;
  void AfterPressLeft(const TToolEvent& event) override;
  void DeleteKey() override;
  void BeginDragStep();
  void EndLeftDrag();

  TEditStep FDragStep;
  TMarkedMove FMarkedMove;
  TToolEvent FPress;
  bool FMovedSincePress = false;
  bool FBanding = false; // a rectangle is being dragged out from the press to FBandTo
  int32_t FBandToX = 0;
  int32_t FBandToY = 0;
};
