#pragma once

#include "model/Real48.h"

#include <functional>

class TTavlin;
struct TBod;
struct TSkupina;

// What the drawing tools give the objects they make: the sizes chosen in the view window's
// tool row, in board units, and the group they go into.
struct TNewObjects {
  long double TrackWidth = 800.0L;
  long double PadDiameter = 2000.0L;
  long double HoleDiameter = 800.0L;
  // The group selected in the document window's tree, asked each time; none without.
  std::function<TSkupina*()> SelectedSkupina;

  // The group for new objects: the selected one, else `fallback` (the group of the point a
  // route starts from), else the top-level group "Nová skupina", made when there is none.
  // Making it is a change of the document, so it belongs in the step of the new objects.
  TSkupina* SkupinaFor(TTavlin& tavlin, TSkupina* fallback = nullptr) const;
  // A pad of the chosen sizes, without connections, at (x, y).
  TBod* AddPad(TTavlin& tavlin, TSkupina* skupina, Real48 x, Real48 y) const;
};
