/*
 * Answers each size query from a stored maximum, and walks the document's list again only when its
 * address, change count or record count differs.
 */
#include "drawing/TDrawnSizes.h"

#include "model/TTavlin.h"

#include <algorithm>
#include <cmath>

bool TDrawnSizes::TSeen::Is(const TTavlin& tavlin, int32_t count) const {
  // Before the first walk Tavlin is nil, which matches no document.
  return &tavlin == Tavlin && tavlin.GetChangeCount() == ChangeCount && count == Count;
}

long double TDrawnSizes::LargestPad(const TTavlin& tavlin) {
  if (!FPadsSeen.Is(tavlin, tavlin.GetBodCount())) {
    // Restarts from 0 because the largest pad may have shrunk or gone.
    FPad = 0;
    for (const TBod* b = tavlin.GetBody(); b; b = b->Next)
      FPad = std::max(FPad, std::fabs(static_cast<long double>(b->HoleOut)));
    FPadsSeen = {&tavlin, tavlin.GetChangeCount(), tavlin.GetBodCount()};
  }
  return FPad;
}

long double TDrawnSizes::LargestThickness(const TTavlin& tavlin) {
  if (!FThicknessSeen.Is(tavlin, tavlin.GetSpojCount())) {
    FThickness = 0;
    // Magnitudes are compared unhalved: -300 and 200 give 300.
    for (const TSpoj* s = tavlin.GetSpoje(); s; s = s->Next)
      FThickness = std::max(FThickness, std::fabs(static_cast<long double>(s->Thickness)));
    FThicknessSeen = {&tavlin, tavlin.GetChangeCount(), tavlin.GetSpojCount()};
  }
  return FThickness;
}
