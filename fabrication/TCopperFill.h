#pragma once

#include "fabrication/TFabricationPlan.h"

#include <cstdint>
#include <vector>

// The copper fill of a board: the area inside the board edge (the profile's closed lines; a
// line inside another is a cut-out) that is farther than the clearance from every net's copper
// and every hole, so it touches no net. As nested contours: those of even depth bound copper,
// those of odd depth are holes in the contour round them.
class TCopperFill {
public:
  struct TContour {
    std::vector<TFabPoint> Points; // closed; the first not repeated at the end
    int Depth = 0;
  };

  // The copper's shapes grow by `compensation` first, as the copper file draws them.
  TCopperFill(const TFabricationPlan& plan, int64_t clearance, int64_t compensation);

  const std::vector<TContour>& Contours() const { return FContours; }
  int MaxDepth() const { return FMaxDepth; }

private:
  std::vector<TContour> FContours;
  int FMaxDepth = -1;
};
