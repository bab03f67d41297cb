#pragma once

#include "editing/TBoardFragment.h"
#include "editing/TEditTool.h"
#include "editing/TPlaneTransform.h"

#include <functional>
#include <string>

struct TSkupina;

// The objects of a paste (or a duplicate, or a part) floating under the mouse: they follow it,
// the centre of their box under the mouse moved by a snapped offset when the view snaps, R
// turns them by 90 degrees counter-clockwise (Shift+R clockwise) and F mirrors them left and
// right (Shift+F top and bottom) while they float. A left click places them as one undo step
// into the group the view names at that moment (the group selected in the document window's
// tree, else the top of the tree), marks them and nothing else, and ends the tool. Until then
// the document is untouched: Esc leaves no trace.
class TPasteTool final : public TEditTool {
public:
  // Overlays draw at most this many records; the box round them is always drawn.
  static constexpr size_t MaxOverlayRecords = 20000;

  TPasteTool(TToolHost& host, TBoardFragment fragment, std::string label,
             std::function<TSkupina*()> targetGroup);

  bool Press(const TToolEvent& event) override;
  bool Move(const TToolEvent& event) override;
  bool Release(const TToolEvent& event) override;
  bool Key(const TToolEvent& event) override;
  void DrawOverlay(TCanvas& canvas) const override;
  std::string Hint() const override;
  TToolCursor Cursor() const override { return TToolCursor::Cross; }

  // Where the floating objects would be placed now, from the fragment's coordinates.
  const TPlaneTransform& Placement() const { return FPlacement; }
  bool IsPlaced() const { return FPlaced; }

private:
  void FollowMouse(int32_t x, int32_t y);
  void Place();
  void Point(long double& x, long double& y) const { FPlacement.Apply(x, y); }

  TBoardFragment FFragment;
  std::string FLabel;
  std::function<TSkupina*()> FTargetGroup;
  long double FCenterX = 0; // of the fragment's box, snapped as the view snaps
  long double FCenterY = 0;
  TPlaneTransform FPlacement;
  bool FPressed = false; // the left press of the click that places
  bool FPlaced = false;
  std::string FError;
};
