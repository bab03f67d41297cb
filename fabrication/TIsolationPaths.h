#pragma once

#include "fabrication/TFabricationPlan.h"

#include <cstdint>
#include <vector>

// The paths of an isolation mill round the copper of each net: the union of the net's copper
// grown by the tool's radius, then each further pass (1 - overlap) x the tool's diameter
// further out; every path closed. Where the first paths of two nets overlap, the nets are
// closer than the tool is wide: the tool cannot pass between them without cutting copper, and
// each such place is listed. The nets are worked on by several threads.
class TIsolationPaths {
public:
  struct TSettings {
    int64_t ToolDiameter = 200'000; // nm
    int Passes = 1;
    double Overlap = 0.5; // of the tool's diameter shared by neighbouring passes, [0, 1)
    unsigned Threads = 0; // 0: as many as the machine has
  };
  struct TPath {
    uint32_t Net = 0;
    int Pass = 0;                  // 0 nearest the copper
    std::vector<TFabPoint> Points; // the first not repeated at the end
  };

  TIsolationPaths(const TFabricationPlan& plan, const TSettings& settings);

  const std::vector<TPath>& Paths() const { return FPaths; }
  // The middle of each place where two nets are closer than the tool's diameter.
  const std::vector<TFabPoint>& NarrowGaps() const { return FNarrowGaps; }

private:
  std::vector<TPath> FPaths;
  std::vector<TFabPoint> FNarrowGaps;
};
