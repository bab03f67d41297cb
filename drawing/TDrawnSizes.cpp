#include "drawing/TDrawnSizes.h"

#include "model/TTavlin.h"

#include <algorithm>
#include <cmath>

long double TDrawnSizes::LargestPad(const TTavlin& tavlin) {
  Update(tavlin);
  return FPad;
}

long double TDrawnSizes::LargestThickness(const TTavlin& tavlin) {
  Update(tavlin);
  return FThickness;
}

// The counts join the change count, which a document read anew at the same address could
// otherwise repeat.
void TDrawnSizes::Update(const TTavlin& tavlin) {
  if (&tavlin == FTavlin && tavlin.GetChangeCount() == FChangeCount &&
      tavlin.GetBodCount() == FBodCount && tavlin.GetSpojCount() == FSpojCount)
    return;
  FPad = 0;
  for (const TBod* b = tavlin.GetBody(); b; b = b->Next)
    FPad = std::max(FPad, std::fabs(static_cast<long double>(b->HoleOut)));
  FThickness = 0;
  for (const TSpoj* s = tavlin.GetSpoje(); s; s = s->Next)
    FThickness = std::max(FThickness, std::fabs(static_cast<long double>(s->Thickness)));
  FTavlin = &tavlin;
  FChangeCount = tavlin.GetChangeCount();
  FBodCount = tavlin.GetBodCount();
  FSpojCount = tavlin.GetSpojCount();
}
