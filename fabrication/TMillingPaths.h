#pragma once

#include "fabrication/TMillingOptions.h"

#include <string>
#include <vector>

class TTavlin;

// What the mill would cut on a board with the given settings, in the board's own units and
// axes (as the views show it, never mirrored), for a preview over the views: the isolation
// paths round every net, the outline tool's path round the board edge and the drill hits.
class TMillingPaths {
public:
  struct TPoint {
    double X = 0;
    double Y = 0;
  };
  using TLoop = std::vector<TPoint>;

  TMillingPaths(const TTavlin& tavlin, const TMillingOptions& options);

  // Why there is nothing to show (in the user's language), or empty.
  const std::string& Error() const { return FError; }
  const std::vector<TLoop>& Isolation() const { return FIsolation; }
  const std::vector<TLoop>& Outline() const { return FOutline; }
  const std::vector<TPoint>& Drills() const { return FDrills; }

private:
  std::string FError;
  std::vector<TLoop> FIsolation;
  std::vector<TLoop> FOutline;
  std::vector<TPoint> FDrills;
};
