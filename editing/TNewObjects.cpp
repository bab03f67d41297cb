#include "editing/TNewObjects.h"

#include "model/TTavlin.h"

TSkupina* TNewObjects::SkupinaFor(TTavlin& tavlin, TSkupina* fallback) const {
  if (TSkupina* selected = SelectedSkupina ? SelectedSkupina() : nullptr)
    return selected;
  if (fallback)
    return fallback;
  for (TSkupina* g = tavlin.GetSkupiny(); g; g = g->Next)
    if (g->Name.View() == DefaultSkupinaName)
      return g;
  return tavlin.AddSkupina(nullptr); // a new group is named "Nová skupina"
}

TBod* TNewObjects::AddPad(TTavlin& tavlin, TSkupina* skupina, Real48 x, Real48 y) const {
  TBod* pad = tavlin.AddBod(skupina, x, y, 0);
  // Sizes of a record made in this step: taking the step back takes the record with them.
  pad->HoleOut = PadDiameter / 2;
  pad->HoleIn = HoleDiameter / 2;
  return pad;
}
