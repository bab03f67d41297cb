/*
 * Subtracts the grown copper and the widened holes from the board area, then flattens the
 * resulting tree into contours with their nesting depth.
 */
#include "fabrication/TCopperFill.h"

#include "fabrication/TCopperShapes.h"

#include <algorithm>

namespace {

// The root has no parent and yields -1, so an outermost contour gets 0 and its hole 1.
int DepthOf(const ClipperLib::PolyNode* node) {
  int depth = -1;
  for (; node->Parent; node = node->Parent)
    ++depth;
  return depth;
}

} // namespace

TCopperFill::TCopperFill(const TFabricationPlan& plan, int64_t clearance, int64_t compensation) {
  const TCopperShapes shapes(plan);
  ClipperLib::Paths keepOut = shapes.AllShapes(compensation + clearance);
  // AllShapes leaves out pads without copper, so their holes are kept clear only by this loop.
  for (const TFabricationPlan::TPad& pad : plan.Pads())
    if (pad.Hole > 0)
      TCopperShapes::AddDisc(keepOut, pad.At, pad.Hole / 2 + clearance);
  keepOut = TCopperShapes::Unite(keepOut);
  ClipperLib::Clipper clipper;
  clipper.AddPaths(TCopperShapes::BoardArea(plan), ClipperLib::ptSubject, true);
  clipper.AddPaths(keepOut, ClipperLib::ptClip, true);
  ClipperLib::PolyTree tree;
  clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  // The walk reaches a parent before its children, so FContours lists each outline ahead of its
  // holes.
  for (const ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
    TContour contour;
    contour.Depth = DepthOf(node);
    for (const auto& p : node->Contour)
      contour.Points.push_back({p.X, p.Y});
    FMaxDepth = std::max(FMaxDepth, contour.Depth);
    FContours.push_back(std::move(contour));
  }
}
