#pragma once

#include "fabrication/TGerberWriter.h"

#include <cstdint>
#include <vector>

// The order in which a tool visits places to keep its rapid moves short: from where it is,
// always to the nearest place not yet visited. A grid of cells finds the nearest without a walk
// over every place.
class TNearestOrder {
public:
  // The indices of `places` in the order of the visits, starting from `start`.
  static std::vector<size_t> From(TFabPoint start, const std::vector<TFabPoint>& places);
  // The same by a walk over every place for each visit (for the tests).
  static std::vector<size_t> Plain(TFabPoint start, const std::vector<TFabPoint>& places);
};
