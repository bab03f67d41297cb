#pragma once

#include "editing/TEditTool.h"
#include "editing/TNewObjects.h"

// What the tools that draw new objects share: where a click puts a new object (on the grid
// when the view snaps to it, at 45 degrees from the last one with Shift), the sizes and the
// group of new objects, and a hint that follows what the tool is doing.
class TDrawingTool : public TEditTool {
public:
  TDrawingTool(TToolHost& host, const TNewObjects& newObjects)
      : TEditTool(host), FNewObjects(newObjects) {}

  TToolCursor Cursor() const override { return TToolCursor::Cross; }

protected:
  struct TBoardXY {
    long double X = 0;
    long double Y = 0;
    friend bool operator==(const TBoardXY&, const TBoardXY&) = default;
  };

  const TNewObjects& NewObjects() const { return FNewObjects; }
  // The board position of the event's pixel, snapped to the grid when the view snaps.
  TBoardXY Snapped(const TToolEvent& event) const;
  // The same from `from`; with Shift along the nearest multiple of 45 degrees, its length
  // snapped to whole modules when the view snaps.
  TBoardXY SnappedFrom(TBoardXY from, const TToolEvent& event) const;
  int32_t PixelX(long double x) const;
  int32_t PixelY(long double y) const;
  // Whether the pixel of the event lies within the hit radius of the board position.
  bool Near(const TToolEvent& event, TBoardXY at) const;
  // The hit test again at the event's pixel, after the tool made something there: a click
  // that follows without a move finds it.
  void FindAgain(const TToolEvent& event);
  // Tells the host the hint, which follows the tool's state.
  void HintChanged() { Host().SetHint(Hint()); }

private:
  const TNewObjects& FNewObjects;
};
