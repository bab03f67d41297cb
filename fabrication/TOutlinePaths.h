#pragma once

#include "fabrication/TFabricationPlan.h"

#include <cstdint>
#include <vector>

// The path of the outline tool round the board edge: the profile's closed lines (a line inside
// another is a cut-out) grown by the tool's radius, so the tool cuts outside the board and
// inside every cut-out. Tabs hold the board in the sheet: stretches of the path where the last
// depth step is not cut.
class TOutlinePaths {
public:
  struct TLoop {
    std::vector<TFabPoint> Points; // closed; the first not repeated at the end
    bool Outer = true;             // round the board, not inside a cut-out
  };
  // A stretch of a loop, cut or left standing as a tab.
  struct TRun {
    std::vector<TFabPoint> Points;
    bool Tab = false;
  };

  TOutlinePaths(const TFabricationPlan& plan, int64_t radius);

  const std::vector<TLoop>& Loops() const { return FLoops; }

  // The loop from its first point round to it again in stretches, with `tabs` stretches of
  // `length` spread evenly along it; nothing when they do not fit.
  static std::vector<TRun> WithTabs(const std::vector<TFabPoint>& loop, int tabs, int64_t length);

private:
  std::vector<TLoop> FLoops;
};
