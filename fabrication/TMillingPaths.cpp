/*
 * Gives the milling paths as points in the board's own units instead of as G-code. The constructor
 * builds the plan, takes the isolation loops, the outline loops and the holes from it, and sends
 * every point through TToBoard. The Mirror option is not applied here.
 */
#include "fabrication/TMillingPaths.h"

#include "fabrication/TFabricationPlan.h"
#include "fabrication/TIsolationPaths.h"
#include "fabrication/TOutlinePaths.h"

namespace {
// The plan's nanometres grow upward; the board's units grow downward.
class TToBoard {
public:
  explicit TToBoard(int64_t nmPerUnit) : FNmPerUnit(double(nmPerUnit)) {}
  TMillingPaths::TPoint operator()(TFabPoint p) const {
    // At 1000 nm per unit, (2000, 3000) becomes (2, -3).
    return {double(p.X) / FNmPerUnit, -double(p.Y) / FNmPerUnit};
  }
  TMillingPaths::TLoop operator()(const std::vector<TFabPoint>& loop) const {
    TMillingPaths::TLoop out;
    out.reserve(loop.size());
    for (const TFabPoint& p : loop)
      out.push_back((*this)(p));
    return out;
  }

private:
  double FNmPerUnit;
};
} // namespace

TMillingPaths::TMillingPaths(const TTavlin& tavlin, const TMillingOptions& options) {
  TFabricationOptions planned;
  planned.NmPerUnit = options.NmPerUnit;
  planned.ProfileGroup = options.ProfileGroup;
  const TFabricationPlan plan(tavlin, planned);
  // After an error the three lists stay empty.
  if (!plan.Error().empty()) {
    FError = plan.Error();
    return;
  }
  const TToBoard toBoard(options.NmPerUnit);
  const TIsolationPaths isolation(
      plan, {options.ToolDiameter, options.Passes, options.Overlap, options.Threads});
  // The order is kept, but net and pass numbers are dropped.
  for (const TIsolationPaths::TPath& path : isolation.Paths())
    FIsolation.push_back(toBoard(path.Points));
  // Half the tool's diameter, the same value as in TMillingOutput's outline program.
  const TOutlinePaths outline(plan, options.OutlineTool / 2);
  for (const TOutlinePaths::TLoop& loop : outline.Loops())
    FOutline.push_back(toBoard(loop.Points));
  for (const TFabricationPlan::TPad& pad : plan.Pads())
    if (pad.Hole > 0)
      FDrills.push_back(toBoard(pad.At));
}
